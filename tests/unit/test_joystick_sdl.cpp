// test_joystick_sdl.cpp -- the joystick calls over SDL, driven by SDL's virtual joysticks.
#include "gamepad/gamepad_device.h"
#include "platform/joystick/joystick.h"
#include "support/virtual_gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A virtual joystick with the handle that sets its state.
class VirtualJoystick {
public:
    VirtualJoystick(SDL_JoystickType type, int axes, int buttons, int hats) {
        const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        EXPECT_GE(index, 0) << SDL_GetError();
        handle_ = SDL_JoystickOpen(index);
        EXPECT_NE(handle_, nullptr) << SDL_GetError();
        instance_ = SDL_JoystickInstanceID(handle_);
    }
    explicit VirtualJoystick(const SDL_VirtualJoystickDesc& desc) {
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        handle_ = SDL_JoystickOpen(index);
        EXPECT_NE(handle_, nullptr) << SDL_GetError();
        instance_ = SDL_JoystickInstanceID(handle_);
    }
    ~VirtualJoystick() {
        unplug();
        if (handle_)
            SDL_JoystickClose(handle_);
    }
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    void axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(handle_, axis, value); }
    void button(int button, bool down) { SDL_JoystickSetVirtualButton(handle_, button, down); }
    void hat(Uint8 value) { SDL_JoystickSetVirtualHat(handle_, 0, value); }
    SDL_JoystickGUID guid() const { return SDL_JoystickGetGUID(handle_); }
    // After SDL_Quit the handle is gone with the joystick.
    void forget() {
        handle_ = nullptr;
        instance_ = -1;
    }

    void unplug() {
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == instance_) {
                SDL_JoystickDetachVirtual(index);
                return;
            }
        }
    }

private:
    SDL_Joystick* handle_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

fw::JOYINFOEX readRequest() {
    fw::JOYINFOEX info{};
    info.dwSize = sizeof(info);
    info.dwFlags = fw::JOY_RETURNALL;
    return info;
}

// The ids that read as connected, after a refresh of SDL's state.
std::set<unsigned int> connectedIds() {
    std::set<unsigned int> ids;
    const unsigned int count = fw::joyGetNumDevs();
    for (unsigned int id = 0; id < count; ++id) {
        fw::JOYINFOEX info = readRequest();
        if (fw::joyGetPosEx(id, &info) == fw::JOYERR_NOERROR)
            ids.insert(id);
    }
    return ids;
}

// Refreshes and reads one id; fails the test when it is not connected.
fw::JOYINFOEX readNow(unsigned int id) {
    fw::joyGetNumDevs();
    fw::JOYINFOEX info = readRequest();
    EXPECT_EQ(fw::joyGetPosEx(id, &info), fw::JOYERR_NOERROR) << "id " << id;
    return info;
}

fw::JOYCAPSW capsOf(unsigned int id) {
    fw::JOYCAPSW caps{};
    EXPECT_EQ(fw::joyGetDevCapsW(id, &caps, sizeof(caps)), fw::JOYERR_NOERROR) << "id " << id;
    return caps;
}

std::string name(const fw::JOYCAPSW& caps) {
    std::string text;
    for (char16_t unit : caps.szPname) {
        if (unit == 0)
            break;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

class SdlJoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::setJoystickBackend(nullptr);
        ASSERT_EQ(fw::joyGetNumDevs(), 16u) << "the backend starts SDL's joysticks itself";
        before = connectedIds();
    }

    // The one id that a newly plugged joystick took.
    unsigned int newId() {
        std::set<unsigned int> now = connectedIds();
        std::vector<unsigned int> added;
        for (unsigned int id : now) {
            if (!before.count(id))
                added.push_back(id);
        }
        before = now;
        EXPECT_EQ(added.size(), 1u);
        return added.empty() ? 99 : added[0];
    }

    std::set<unsigned int> before;
};

TEST_F(SdlJoystickTest, RecordsOfTheWrongSizeOrIdsOutOfRangeAreRefused) {
    fw::JOYINFOEX info = readRequest();
    EXPECT_EQ(fw::joyGetPosEx(16, &info), fw::JOYERR_PARMS);
    EXPECT_EQ(fw::joyGetPosEx(0, nullptr), fw::JOYERR_PARMS);
    info.dwSize = 48;
    EXPECT_EQ(fw::joyGetPosEx(0, &info), fw::JOYERR_PARMS);
    fw::JOYCAPSW caps{};
    EXPECT_EQ(fw::joyGetDevCapsW(0, &caps, 512), fw::JOYERR_PARMS);
    EXPECT_EQ(fw::joyGetDevCapsW(16, &caps, sizeof(caps)), fw::JOYERR_PARMS);
}

TEST_F(SdlJoystickTest, ARawJoystickReadsItsAxesButtonsAndHat) {
    VirtualJoystick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    const unsigned int id = newId();
    const fw::JOYCAPSW caps = capsOf(id);
    EXPECT_EQ(caps.wNumAxes, 2u);
    EXPECT_EQ(caps.wNumButtons, 4u);
    EXPECT_EQ(caps.wCaps & (fw::JOYCAPS_HASZ | fw::JOYCAPS_HASR | fw::JOYCAPS_HASU |
                            fw::JOYCAPS_HASV | fw::JOYCAPS_HASPOV),
              fw::JOYCAPS_HASPOV);
    EXPECT_EQ(caps.wXmin, 0u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wYmin, 0u);
    EXPECT_EQ(caps.wYmax, 65535u);
    EXPECT_EQ(name(caps), "Virtual Joystick");

    const std::pair<Sint16, std::uint32_t> axisCases[] = {
        {-32768, 0}, {-1, 32767}, {0, 32768}, {32767, 65535}, {-16384, 16384}};
    for (const auto& [sdl, expected] : axisCases) {
        stick.axis(0, sdl);
        stick.axis(1, static_cast<Sint16>(-1 - sdl)); // the mirror image, to keep the two apart
        const fw::JOYINFOEX info = readNow(id);
        EXPECT_EQ(info.dwXpos, expected) << "SDL axis " << sdl;
        EXPECT_EQ(info.dwYpos, 65535 - expected) << "SDL axis " << -1 - sdl;
    }

    stick.button(0, true);
    stick.button(2, true);
    fw::JOYINFOEX info = readNow(id);
    EXPECT_EQ(info.dwButtons, 0b101u);
    EXPECT_EQ(info.dwButtonNumber, 2u);
    stick.button(0, false);
    EXPECT_EQ(readNow(id).dwButtons, 0b100u);

    const std::pair<Uint8, std::uint32_t> hatCases[] = {
        {SDL_HAT_CENTERED, fw::JOY_POVCENTERED},
        {SDL_HAT_UP, 0},
        {SDL_HAT_RIGHTUP, 4500},
        {SDL_HAT_RIGHT, 9000},
        {SDL_HAT_RIGHTDOWN, 13500},
        {SDL_HAT_DOWN, 18000},
        {SDL_HAT_LEFTDOWN, 22500},
        {SDL_HAT_LEFT, 27000},
        {SDL_HAT_LEFTUP, 31500},
    };
    for (const auto& [hat, pov] : hatCases) {
        stick.hat(hat);
        EXPECT_EQ(readNow(id).dwPOV, pov) << "hat " << int(hat);
    }
}

TEST_F(SdlJoystickTest, CapabilitiesFollowTheAxisButtonAndHatCounts) {
    struct Case {
        int axes, buttons, hats;
        std::uint32_t numAxes, caps, numButtons;
    };
    using namespace fw;
    const Case cases[] = {
        {1, 0, 0, 1, 0, 0},
        {3, 2, 0, 3, JOYCAPS_HASZ, 2},
        {4, 2, 2, 4, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV, 2},
        {5, 2, 0, 5, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU, 2},
        {8, 40, 0, 6, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.axes) + " axes, " + std::to_string(c.buttons) + " buttons, " +
                     std::to_string(c.hats) + " hats");
        VirtualJoystick stick(SDL_JOYSTICK_TYPE_UNKNOWN, c.axes, c.buttons, c.hats);
        const unsigned int id = newId();
        const fw::JOYCAPSW caps = capsOf(id);
        EXPECT_EQ(caps.wNumAxes, c.numAxes);
        EXPECT_EQ(caps.wCaps & 0x1F, c.caps);
        EXPECT_EQ(caps.wNumButtons, c.numButtons);
        const std::uint32_t maxima[] = {caps.wZmax, caps.wRmax, caps.wUmax, caps.wVmax};
        for (std::uint32_t axis = 2; axis < 6; ++axis)
            EXPECT_EQ(maxima[axis - 2], axis < c.numAxes ? 65535u : 0u) << "axis " << axis;
        // Every button down sets exactly the bits the caps promise.
        for (int b = 0; b < c.buttons; ++b)
            stick.button(b, true);
        const fw::JOYINFOEX info = readNow(id);
        EXPECT_EQ(info.dwButtons, c.numButtons == 32 ? 0xFFFFFFFFu : (1u << c.numButtons) - 1);
        if (c.hats == 0) {
            EXPECT_EQ(info.dwPOV, fw::JOY_POVCENTERED);
        }
        stick.unplug();
        before.erase(id);
        EXPECT_EQ(connectedIds(), before);
    }
}

TEST_F(SdlJoystickTest, EachJoystickKeepsItsIdWhileConnected) {
    VirtualJoystick first(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    const unsigned int firstId = newId();
    VirtualJoystick second(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    const unsigned int secondId = newId();
    EXPECT_NE(firstId, secondId);

    second.button(1, true);
    first.unplug();
    fw::JOYINFOEX info = readRequest();
    EXPECT_EQ(fw::joyGetPosEx(firstId, &info), fw::JOYERR_UNPLUGGED);
    fw::JOYCAPSW caps{};
    EXPECT_EQ(fw::joyGetDevCapsW(firstId, &caps, sizeof(caps)), fw::JOYERR_UNPLUGGED);
    EXPECT_EQ(readNow(secondId).dwButtons, 0b10u) << "the other joystick is untouched";

    // Plugged in again it gets an id once more, and reads.
    VirtualJoystick again(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    before.erase(firstId);
    const unsigned int againId = newId();
    again.button(3, true);
    EXPECT_EQ(readNow(againId).dwButtons, 0b1000u);
}

// Unplugged and another plugged in with no read in between: the new one must not take over the
// id, or a reader would take it for the joystick it already knows.
TEST_F(SdlJoystickTest, AnIdIsNotReusedBeforeAReadHasSeenItEmpty) {
    auto first = std::make_unique<VirtualJoystick>(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    const unsigned int firstId = newId();
    first.reset();
    fw::joyGetNumDevs();
    VirtualJoystick second(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    fw::joyGetNumDevs();
    fw::JOYINFOEX info = readRequest();
    EXPECT_EQ(fw::joyGetPosEx(firstId, &info), fw::JOYERR_UNPLUGGED);
    before.erase(firstId);
    EXPECT_NE(newId(), firstId);
}

TEST_F(SdlJoystickTest, SixteenIdsAtMostAndTheNextJoystickWaitsForAFreeOne) {
    std::vector<std::unique_ptr<VirtualJoystick>> sticks;
    ASSERT_TRUE(before.empty()) << "this test needs every id free";
    for (int i = 0; i < 17; ++i)
        sticks.push_back(std::make_unique<VirtualJoystick>(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0));
    EXPECT_EQ(connectedIds().size(), 16u);
    sticks.front().reset();
    // The first scan frees the id; the one after it hands it to the waiting joystick.
    connectedIds();
    EXPECT_EQ(connectedIds().size(), 16u);
}

TEST_F(SdlJoystickTest, AGameControllerIsShownInTheCommonPadLayout) {
    // SDL's automatic mapping of a virtual controller: a b x y back guide start leftstick
    // rightstick leftshoulder rightshoulder dpup dpdown dpleft dpright on buttons 0 to 14; leftx
    // lefty rightx righty lefttrigger righttrigger on axes 0 to 5.
    VirtualJoystick pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    const unsigned int id = newId();
    const fw::JOYCAPSW caps = capsOf(id);
    using namespace fw;
    EXPECT_EQ(caps.wCaps & 0x1F, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASPOV);
    EXPECT_EQ(caps.wNumAxes, 5u);
    EXPECT_EQ(caps.wNumButtons, 10u);
    EXPECT_EQ(name(caps), "Virtual Controller");

    // (SDL virtual button, bit in dwButtons): A B X Y LB RB back start LS RS.
    const std::pair<int, int> buttonCases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {9, 4}, {10, 5},
                                               {4, 6}, {6, 7}, {7, 8}, {8, 9}, {5, -1}};
    for (const auto& [sdl, bit] : buttonCases) {
        pad.button(sdl, true);
        EXPECT_EQ(readNow(id).dwButtons, bit < 0 ? 0u : 1u << bit) << "SDL button " << sdl;
        pad.button(sdl, false);
    }

    const fw::JOYINFOEX rest = readNow(id);
    EXPECT_EQ(rest.dwZpos, 32768u) << "the triggers at rest centre Z";
    pad.axis(0, 32767);  // left stick right
    pad.axis(1, -32768); // left stick up
    pad.axis(2, -32768); // right stick left
    pad.axis(3, 32767);  // right stick down
    fw::JOYINFOEX sticks = readNow(id);
    EXPECT_EQ(sticks.dwXpos, 65535u);
    EXPECT_EQ(sticks.dwYpos, 0u);
    EXPECT_EQ(sticks.dwUpos, 0u) << "U is the right stick's horizontal";
    EXPECT_EQ(sticks.dwRpos, 65535u) << "R is the right stick's vertical";

    // Triggers on one axis: (left, right) as SDL virtual axis values, where -32768 is released.
    struct Trigger {
        Sint16 left, right;
        std::uint32_t z;
    };
    const Trigger triggers[] = {
        {32767, -32768, 65535}, {-32768, 32767, 0}, {32767, 32767, 32768}, {-32768, -32768, 32768}};
    for (const Trigger& t : triggers) {
        pad.axis(4, t.left);
        pad.axis(5, t.right);
        EXPECT_EQ(readNow(id).dwZpos, t.z) << "triggers " << t.left << ", " << t.right;
    }

    // The d-pad as the POV.
    struct Dpad {
        std::vector<int> held; // of up 11, down 12, left 13, right 14
        std::uint32_t pov;
    };
    const Dpad dpads[] = {{{}, JOY_POVCENTERED}, {{11}, 0},         {{11, 14}, 4500},
                          {{14}, 9000},          {{12, 14}, 13500}, {{12}, 18000},
                          {{12, 13}, 22500},     {{13}, 27000},     {{11, 13}, 31500}};
    for (const Dpad& d : dpads) {
        for (int b : d.held)
            pad.button(b, true);
        EXPECT_EQ(readNow(id).dwPOV, d.pov) << "d-pad to " << d.pov;
        for (int b : d.held)
            pad.button(b, false);
    }
}

TEST_F(SdlJoystickTest, AJoystickGivenAMappingIsReadThroughIt) {
    SDL_JoystickGUID guid;
    {
        // A virtual joystick's GUID follows from its kind, so a look at one gives the GUID of the
        // next. The mapping stays for the process: no other test uses this kind.
        VirtualJoystick probe(SDL_JOYSTICK_TYPE_ARCADE_STICK, 4, 6, 1);
        guid = probe.guid();
    }
    // Mappings name the GUID without the CRC of the joystick's name (bytes 2 and 3).
    guid.data[2] = guid.data[3] = 0;
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof(text));
    const std::string mapping = std::string(text) +
                                ",Remapped pad,a:b3,b:b2,x:b1,y:b0,leftx:a1,lefty:a0,"
                                "dpup:h0.4,dpdown:h0.1,dpleft:h0.2,dpright:h0.8,";
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();

    VirtualJoystick stick(SDL_JOYSTICK_TYPE_ARCADE_STICK, 4, 6, 1);
    connectedIds(); // the probe's id is read empty, so the new one may have it
    before.clear();
    const unsigned int id = *connectedIds().begin();
    EXPECT_EQ(name(capsOf(id)), "Remapped pad");
    EXPECT_EQ(capsOf(id).wNumButtons, 10u);
    stick.button(3, true);   // a
    stick.button(1, true);   // x
    stick.axis(0, -32768);   // lefty
    stick.hat(SDL_HAT_DOWN); // dpup in this mapping
    const fw::JOYINFOEX info = readNow(id);
    EXPECT_EQ(info.dwButtons, 0b101u);
    EXPECT_EQ(info.dwYpos, 0u);
    EXPECT_EQ(info.dwXpos, 32768u);
    EXPECT_EQ(info.dwPOV, fw::JOY_POVFORWARD);
}

// A pad with the USB ids of a Nintendo controller, its face buttons raw in the order bottom,
// right, left, top: printed B, A, Y, X.
SDL_VirtualJoystickDesc nintendoStylePad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 2;
    desc.nbuttons = 4;
    desc.vendor_id = 0x057E;
    desc.product_id = 0x2009;
    desc.name = "Nintendo-style pad";
    return desc;
}

// A player's own setting in the environment, for as long as it lives; null leaves it unset.
class PlayerEnvironment {
public:
    PlayerEnvironment(const char* name, const char* value) : name_(name) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~PlayerEnvironment() { unsetenv(name_); }
    PlayerEnvironment(const PlayerEnvironment&) = delete;
    PlayerEnvironment& operator=(const PlayerEnvironment&) = delete;

private:
    const char* name_;
};

// The game reads face buttons by position on every pad; a player who sets
// SDL_GAMECONTROLLER_USE_BUTTON_LABELS=1 gets them by print instead.
TEST_F(SdlJoystickTest, FaceButtonsAreReadByPositionOnANintendoStylePadUnlessThePlayerAsks) {
    SDL_JoystickGUID guid;
    {
        VirtualJoystick probe(nintendoStylePad());
        guid = probe.guid();
    }
    guid.data[2] = guid.data[3] = 0;
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof(text));
    // SDL's database has two mappings for such a pad and keeps, as its subsystem starts, the one
    // the button-labels hint asks for: by print, where A is the right face button, or by position.
    const std::string id = text;
    const std::string mappings = id + ",By print,a:b1,b:b0,x:b3,y:b2,leftx:a0,lefty:a1," +
                                 "hint:SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,\n" + id +
                                 ",By position,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1," +
                                 "hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,\n";
    struct Case {
        const char* environment; // the player's SDL_GAMECONTROLLER_USE_BUTTON_LABELS, or unset
        const char* hint;        // what SDL reads
        const char* mapping;
        std::uint32_t bitOf[4]; // bit in dwButtons of raw buttons 0 to 3
    } cases[] = {
        // Bottom is thrust (bit 0), left is shoot (bit 2).
        {nullptr, "0", "By position", {0, 1, 2, 3}},
        {"1", "1", "By print", {1, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment ? c.environment : "unset");
        const PlayerEnvironment labels("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", c.environment);
        // SDL is shut down, so that the backend starts it again, and reads the mappings from
        // the config hint as the database's.
        SDL_Quit();
        SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG, mappings.c_str());
        ASSERT_EQ(fw::joyGetNumDevs(), 16u);
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS), c.hint);

        VirtualJoystick pad(nintendoStylePad());
        const std::set<unsigned int> ids = connectedIds();
        ASSERT_EQ(ids.size(), 1u);
        const unsigned int joyId = *ids.begin();
        EXPECT_EQ(name(capsOf(joyId)), c.mapping);
        for (int raw = 0; raw < 4; ++raw) {
            pad.button(raw, true);
            EXPECT_EQ(readNow(joyId).dwButtons, 1u << c.bitOf[raw]) << "raw button " << raw;
            pad.button(raw, false);
        }
    }
    SDL_ResetHint(SDL_HINT_GAMECONTROLLERCONFIG);
    SDL_Quit(); // the next test's SDL starts without these mappings
}

TEST_F(SdlJoystickTest, SdlShutDownUnderneathIsSurvived) {
    VirtualJoystick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    const unsigned int id = newId();
    SDL_Quit(); // frees every joystick, the virtual one too
    stick.forget();
    EXPECT_EQ(fw::joyGetNumDevs(), 16u);
    fw::JOYINFOEX info = readRequest();
    EXPECT_EQ(fw::joyGetPosEx(id, &info), fw::JOYERR_UNPLUGGED);
    VirtualJoystick next(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    EXPECT_EQ(connectedIds().size(), 1u);
}

// The gamepad layer over the real SDL path: attach, a press, unplug.
bool recordEvent(void*, const char* eventId, void* eventData, void* context) {
    auto* log = static_cast<std::vector<std::string>*>(context);
    std::string entry = eventId;
    if (entry == vor::GAMEPAD_EVENT_BUTTON_DOWN || entry == vor::GAMEPAD_EVENT_BUTTON_UP)
        entry += " " + std::to_string(static_cast<vor::GamepadButtonEvent*>(eventData)->button_id);
    if (entry == vor::GAMEPAD_EVENT_AXIS_MOVED) {
        auto* axis = static_cast<vor::GamepadAxisEvent*>(eventData);
        entry += " " + std::to_string(axis->axis_id) + " " + std::to_string(axis->value);
    }
    if (entry == vor::GAMEPAD_EVENT_DEVICE_ATTACHED) {
        vor::GamepadDispatcher* own = static_cast<vor::GamepadDevice*>(eventData)->event_dispatcher;
        for (const char* id : {vor::GAMEPAD_EVENT_BUTTON_DOWN, vor::GAMEPAD_EVENT_BUTTON_UP,
                               vor::GAMEPAD_EVENT_AXIS_MOVED})
            own->register_listener(own, id, recordEvent, context);
    }
    log->push_back(entry);
    return true;
}

TEST_F(SdlJoystickTest, TheGamepadLayerSeesAControllerComeGoAndPress) {
    std::vector<std::string> log;
    vor::GamepadDispatcher* global = vor::global_dispatcher();
    global->register_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, recordEvent, &log);
    global->register_listener(global, vor::GAMEPAD_EVENT_DEVICE_REMOVED, recordEvent, &log);
    vor::pads_initialised = true;
    auto pad = std::make_unique<VirtualJoystick>(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    vor::pads_detect();
    auto pollLater = [] {
        testing_support::awaitJoystickRefresh();
        vor::pads_poll();
    };
    pad->button(2, true); // X: shoot
    pollLater();
    pad->button(2, false);
    pad->axis(0, 32767);
    pollLater();
    pad.reset();
    pollLater();
    const std::vector<std::string> expected = {
        "GAMEPAD_EVENT_DEVICE_ATTACHED",       "GAMEPAD_EVENT_BUTTON_DOWN 2",
        "GAMEPAD_EVENT_AXIS_MOVED 0 1.000000", "GAMEPAD_EVENT_BUTTON_UP 2",
        "GAMEPAD_EVENT_DEVICE_REMOVED",
    };
    EXPECT_EQ(log, expected);
    global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, recordEvent);
    global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_REMOVED, recordEvent);
}

} // namespace
