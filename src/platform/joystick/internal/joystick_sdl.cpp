// joystick_sdl.cpp -- SDL's joysticks behind the numbered joystick ids: slots, caps and reads.
#include "platform/joystick/internal/joystick_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fw {

namespace {

// --- The ids, the axes and a controller's button order

// As many ids as the joystick interface has always offered; a seventeenth joystick waits for a
// free id.
constexpr unsigned int kJoystickIds = 16;
constexpr unsigned int kMaxAxes = 6;     // X, Y, Z, R, U, V
constexpr unsigned int kMaxButtons = 32; // the bits of dwButtons
constexpr std::uint32_t kAxisMax = 65535;
constexpr std::uint32_t kAxisCentre = 32768; // where SDL's 0 lands; also what an absent axis reads

// A game controller is shown in the order the joystick interface gives a common pad: the bottom,
// right, left and top face buttons, then the shoulders, back, start and the stick clicks. SDL's
// A, B, X and Y name those positions only while its button-labels hint is off (ready() sees to
// it); by default it names a Nintendo-style pad's buttons by their print, and its A, the thrust,
// would be the right face button there.
constexpr SDL_GameControllerButton kControllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};
constexpr unsigned int kControllerButtonCount =
    sizeof(kControllerButtons) / sizeof(kControllerButtons[0]);
constexpr unsigned int kControllerAxes = 5; // X, Y left stick; Z triggers; R, U right stick

// --- SDL's readings as the joystick interface's records

// SDL's -32768..32767 onto 0..65535.
std::uint32_t scaleAxis(Sint16 value) {
    return static_cast<std::uint32_t>(value + 32768);
}

// Both triggers on one axis, centred at rest: the left one pushes towards 65535, the right one
// towards 0, and both pressed cancel out.
std::uint32_t combineTriggers(Sint16 left, Sint16 right) {
    const int l = std::max<int>(left, 0); // SDL gives 0..32767 for a trigger
    const int r = std::max<int>(right, 0);
    const int pushed = l - r; // -32767..32767
    const int scaled = pushed >= 0 ? pushed : pushed * 32768 / 32767;
    return static_cast<std::uint32_t>(std::clamp(32768 + scaled, 0, 65535));
}

// SDL hat bits as a POV angle in hundredths of a degree clockwise from forward. Opposite bits
// together (a worn or virtual hat can report them) cancel out.
std::uint32_t hatToPov(Uint8 hat) {
    const int right = ((hat & SDL_HAT_RIGHT) ? 1 : 0) - ((hat & SDL_HAT_LEFT) ? 1 : 0);
    const int down = ((hat & SDL_HAT_DOWN) ? 1 : 0) - ((hat & SDL_HAT_UP) ? 1 : 0);
    // Indexed [down + 1][right + 1].
    static const std::uint32_t kPov[3][3] = {
        {31500, JOY_POVFORWARD, 4500},
        {JOY_POVLEFT, JOY_POVCENTERED, JOY_POVRIGHT},
        {22500, JOY_POVBACKWARD, 13500},
    };
    return kPov[down + 1][right + 1];
}

Uint8 dpadToHat(SDL_GameController* controller) {
    Uint8 hat = SDL_HAT_CENTERED;
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP))
        hat |= SDL_HAT_UP;
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        hat |= SDL_HAT_RIGHT;
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        hat |= SDL_HAT_DOWN;
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        hat |= SDL_HAT_LEFT;
    return hat;
}

void setButtons(JOYINFOEX* info, std::uint32_t buttons) {
    info->dwButtons = buttons;
    info->dwButtonNumber = static_cast<std::uint32_t>(__builtin_popcount(buttons));
}

// The UTF-8 name into the 31 UTF-16 units (and a terminating zero) of szPname.
void setName(const char* name, char16_t (&out)[32]) {
    std::memset(out, 0, sizeof(out));
    if (!name)
        return;
    char* utf16 = SDL_iconv_string("UTF-16LE", "UTF-8", name, std::strlen(name) + 1);
    if (!utf16)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf16);
    for (unsigned int i = 0; i < 31; ++i) {
        const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0)
            break;
        // Stop before half a surrogate pair rather than leave it dangling at the end.
        if (i == 30 && unit >= 0xD800 && unit < 0xDC00)
            break;
        out[i] = unit;
    }
    SDL_free(utf16);
}

void setCommonCaps(JOYCAPSW* caps, SDL_Joystick* joystick, const char* name) {
    caps->wMid = SDL_JoystickGetVendor(joystick);
    caps->wPid = SDL_JoystickGetProduct(joystick);
    setName(name, caps->szPname);
    caps->wXmax = caps->wYmax = kAxisMax;
    // The ids are refreshed at most once per millisecond and at least once per frame.
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000;
    caps->wMaxAxes = kMaxAxes;
    caps->wMaxButtons = kMaxButtons;
}

// --- The ids and the joysticks that hold them

enum class SlotState {
    Empty,
    Held,
    // Its joystick went away, and no read has reported that yet. A new joystick takes such an id
    // only when no empty one is left, so that an unplug and a plug in between two reads still
    // show as unplugged.
    Vacated,
};

struct Slot {
    SlotState state = SlotState::Empty;
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr; // set when the joystick is shown through its mapping
    SDL_JoystickID instance = -1;
};

class SdlJoystickBackend : public JoystickBackend {
public:
    // --- The joystick interface's calls

    unsigned int joyGetNumDevs() override {
        if (!ready())
            return 0;
        refresh();
        return kJoystickIds;
    }

    JoyResult joyGetPosEx(unsigned int joyId, JOYINFOEX* info) override {
        if (!ready() || joyId >= kJoystickIds)
            return JOYERR_PARMS;
        // The layer reads every id in a burst many times a frame; one refresh per millisecond is
        // as fresh as SDL's own state gets.
        if (SDL_GetTicks64() != lastRefreshMs_)
            refresh();
        Slot& slot = slots_[joyId];
        if (!isConnected(slot))
            return JOYERR_UNPLUGGED;
        if (slot.controller)
            readController(slot.controller, info);
        else
            readRaw(slot.joystick, info);
        return JOYERR_NOERROR;
    }

    JoyResult joyGetDevCapsW(unsigned int joyId, JOYCAPSW* caps) override {
        if (!ready() || joyId >= kJoystickIds)
            return JOYERR_PARMS;
        Slot& slot = slots_[joyId];
        if (!isConnected(slot))
            return JOYERR_UNPLUGGED;
        if (slot.controller)
            controllerCaps(slot, caps);
        else
            rawCaps(slot.joystick, caps);
        return JOYERR_NOERROR;
    }

private:
    // --- Starting SDL and keeping the ids up to date

    // Starts SDL's subsystems on first use. Returns false when they are not there.
    bool ready() {
        if (started_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
            // Someone shut SDL down: its joysticks are freed, so the handles are dropped unclosed
            // and the subsystems started again.
            for (Slot& slot : slots_) {
                if (slot.state == SlotState::Held)
                    slot = Slot{SlotState::Vacated};
            }
            started_ = false;
        }
        if (!started_ && !failed_) {
            // Reads do not depend on which window has the focus, as with the joystick interface.
            SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            // Face buttons by position on every pad. SDL picks each pad's mapping from its
            // database as the subsystem starts, and its drivers read the hint as they open a
            // pad, so it is set before. A caller's SDL_GAMECONTROLLER_USE_BUTTON_LABELS in the
            // environment still wins.
            SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
                std::fprintf(stderr, "Joysticks are not available: %s\n", SDL_GetError());
                failed_ = true;
            } else {
                started_ = true;
            }
        }
        return started_;
    }

    // Brings SDL's state up to date and gives each newly connected joystick a free id.
    void refresh() {
        lastRefreshMs_ = SDL_GetTicks64();
        SDL_GameControllerUpdate(); // updates every joystick and notices added and removed ones
        for (Slot& slot : slots_) {
            if (slot.state == SlotState::Held && !SDL_JoystickGetAttached(slot.joystick)) {
                close(slot);
                slot.state = SlotState::Vacated;
            }
        }
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index) {
            const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
            if (instance < 0 || holds(instance))
                continue;
            Slot* slot = freeSlot();
            if (!slot)
                return; // all ids taken: the rest wait
            open(index, instance, *slot);
        }
    }

    // Whether the id has a joystick that is still there; frees the id as soon as a read finds
    // it empty.
    bool isConnected(Slot& slot) {
        if (slot.state == SlotState::Held && !SDL_JoystickGetAttached(slot.joystick)) {
            close(slot);
            slot.state = SlotState::Vacated;
        }
        if (slot.state != SlotState::Held) {
            slot.state = SlotState::Empty;
            return false;
        }
        return true;
    }

    bool holds(SDL_JoystickID instance) const {
        for (const Slot& slot : slots_) {
            if (slot.state == SlotState::Held && slot.instance == instance)
                return true;
        }
        return false;
    }

    Slot* freeSlot() {
        for (Slot& slot : slots_) {
            if (slot.state == SlotState::Empty)
                return &slot;
        }
        for (Slot& slot : slots_) {
            if (slot.state == SlotState::Vacated)
                return &slot;
        }
        return nullptr;
    }

    // --- Opening and closing a joystick

    static void open(int index, SDL_JoystickID instance, Slot& slot) {
        SDL_GameController* controller = nullptr;
        SDL_Joystick* joystick = nullptr;
        if (SDL_IsGameController(index)) {
            controller = SDL_GameControllerOpen(index);
            if (controller)
                joystick = SDL_GameControllerGetJoystick(controller);
        }
        if (!joystick)
            joystick = SDL_JoystickOpen(index);
        if (!joystick)
            return; // tried again at the next refresh
        slot.state = SlotState::Held;
        slot.joystick = joystick;
        slot.controller = controller;
        slot.instance = instance;
    }

    static void close(Slot& slot) {
        if (slot.controller)
            SDL_GameControllerClose(slot.controller);
        else
            SDL_JoystickClose(slot.joystick);
        slot.joystick = nullptr;
        slot.controller = nullptr;
        slot.instance = -1;
    }

    // --- Caps and reads, raw or through a controller's mapping

    static unsigned int rawAxisCount(SDL_Joystick* joystick) {
        return static_cast<unsigned int>(std::clamp(SDL_JoystickNumAxes(joystick), 0, 6));
    }

    static void rawCaps(SDL_Joystick* joystick, JOYCAPSW* caps) {
        setCommonCaps(caps, joystick, SDL_JoystickName(joystick));
        const unsigned int axes = rawAxisCount(joystick);
        caps->wNumAxes = axes;
        const std::uint32_t axisBits[] = {JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
        std::uint32_t* maxima[] = {&caps->wZmax, &caps->wRmax, &caps->wUmax, &caps->wVmax};
        for (unsigned int i = 2; i < axes; ++i) {
            caps->wCaps |= axisBits[i - 2];
            *maxima[i - 2] = kAxisMax;
        }
        if (SDL_JoystickNumHats(joystick) > 0)
            caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POVCTS;
        caps->wNumButtons = static_cast<std::uint32_t>(
            std::clamp<int>(SDL_JoystickNumButtons(joystick), 0, kMaxButtons));
    }

    static void controllerCaps(const Slot& slot, JOYCAPSW* caps) {
        setCommonCaps(caps, slot.joystick, SDL_GameControllerName(slot.controller));
        caps->wZmax = caps->wRmax = caps->wUmax = kAxisMax;
        caps->wNumAxes = kControllerAxes;
        caps->wCaps = JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASPOV | JOYCAPS_POVCTS;
        caps->wNumButtons = kControllerButtonCount;
    }

    static void readRaw(SDL_Joystick* joystick, JOYINFOEX* info) {
        std::uint32_t* positions[] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                                      &info->dwRpos, &info->dwUpos, &info->dwVpos};
        const unsigned int axes = rawAxisCount(joystick);
        for (unsigned int i = 0; i < kMaxAxes; ++i)
            *positions[i] = i < axes ? scaleAxis(SDL_JoystickGetAxis(joystick, i)) : kAxisCentre;
        const int buttonCount = std::clamp<int>(SDL_JoystickNumButtons(joystick), 0, kMaxButtons);
        std::uint32_t buttons = 0;
        for (int i = 0; i < buttonCount; ++i) {
            if (SDL_JoystickGetButton(joystick, i))
                buttons |= 1u << i;
        }
        setButtons(info, buttons);
        info->dwPOV = SDL_JoystickNumHats(joystick) > 0 ? hatToPov(SDL_JoystickGetHat(joystick, 0))
                                                        : JOY_POVCENTERED;
    }

    static void readController(SDL_GameController* controller, JOYINFOEX* info) {
        auto axis = [controller](SDL_GameControllerAxis a) {
            return SDL_GameControllerGetAxis(controller, a);
        };
        info->dwXpos = scaleAxis(axis(SDL_CONTROLLER_AXIS_LEFTX));
        info->dwYpos = scaleAxis(axis(SDL_CONTROLLER_AXIS_LEFTY));
        info->dwZpos = combineTriggers(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT),
                                       axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        info->dwRpos = scaleAxis(axis(SDL_CONTROLLER_AXIS_RIGHTY));
        info->dwUpos = scaleAxis(axis(SDL_CONTROLLER_AXIS_RIGHTX));
        info->dwVpos = kAxisCentre;
        std::uint32_t buttons = 0;
        for (unsigned int i = 0; i < kControllerButtonCount; ++i) {
            if (SDL_GameControllerGetButton(controller, kControllerButtons[i]))
                buttons |= 1u << i;
        }
        setButtons(info, buttons);
        info->dwPOV = hatToPov(dpadToHat(controller));
    }

    Slot slots_[kJoystickIds];
    bool started_ = false;
    bool failed_ = false; // said so once on stderr; never tried again
    Uint64 lastRefreshMs_ = ~Uint64{0};
};

} // namespace

JoystickBackend& sdlJoystickBackend() {
    static SdlJoystickBackend backend;
    return backend;
}

} // namespace fw
