// Gamepads bound to players: the first two join the keyboard players, the third and fourth add
// players, a fifth is refused, and a pad that attaches takes the place a removed one left;
// thrust, shoot and the turning stick.
#include "controls/gamepad_bindings.h"
#include "controls/input.h"
#include "gamepad/gamepad_device.h"
#include "objects/physics_body.h"
#include "objects/sound.h"
#include "platform/joystick/joystick_scripted.h"
#include "render/render_data.h"
#include "support/pad_slot.h"
#include "support/virtual_gamepad.h"
#include "support/world_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What one slot's controls do in a step, as a player sees it.
struct Controls {
    bool thrustHeld;
    bool shootHeld;
    bool thrusting; // with its animation running
    bool pushed;    // the thrust force acted in the step
    bool turning;
    bool operator==(const Controls& o) const {
        return thrustHeld == o.thrustHeld && shootHeld == o.shootHeld && thrusting == o.thrusting &&
               pushed == o.pushed && turning == o.turning;
    }
};

std::ostream& operator<<(std::ostream& os, const Controls& c) {
    return os << "{thrustHeld " << c.thrustHeld << ", shootHeld " << c.shootHeld << ", thrusting "
              << c.thrusting << ", pushed " << c.pushed << ", turning " << c.turning << "}";
}

constexpr Controls kAllHeld{true, true, true, true, true};
constexpr Controls kNoneHeld{false, false, false, false, false};

class GamepadBindingsTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        fw::setJoystickBackend(backendUnderTest());
        // As in a fresh run, the start-up's first detection finds the pads already plugged in.
        plugBeforeStart();
        WorldTest::SetUp();
    }
    void TearDown() override {
        // The device layer lives for the whole process: unplugged, the pads leave it at the
        // game's closing poll, so the next test starts with none known.
        for (unsigned id = 0; id < 16; ++id)
            joysticks.unplug(id);
        WorldTest::TearDown();
        fw::setJoystickBackend(nullptr);
    }
    virtual void plugBeforeStart() {}
    // Null for SDL's joysticks.
    virtual fw::JoystickBackend* backendUnderTest() { return &joysticks; }

    void plug(unsigned id) { joysticks.plug(id, fw::scriptedCaps(fw::JOYCAPS_HASPOV, 2, 10)); }
    // Enough Input updates for the next detection to run.
    void detect() {
        for (int i = 0; i < vor::kRedetectEvery; ++i)
            for (vor::Input* in : vor::playerInputs)
                if (in)
                    in->update();
    }
    void press(unsigned id, unsigned button, bool down) {
        if (down)
            joysticks.read(id).dwButtons |= 1u << button;
        else
            joysticks.read(id).dwButtons &= ~(1u << button);
        vor::pads_poll();
    }
    vor::GamepadDevice* device(unsigned index) { return vor::pad_devices[index]; }
    // Device id to the Input it drives, as the bindings hold them.
    static std::map<std::uint32_t, vor::Input*> boundInputs() {
        std::map<std::uint32_t, vor::Input*> inputs;
        for (const auto& [id, binding] : vor::padBindings)
            inputs[id] = binding.input;
        return inputs;
    }
    float spinOf(int playerIndex) {
        return w->players[playerIndex]->physicsBody->rigidBody->getAngularVelocity().z();
    }
    // One step as the loop runs it (World, Inputs, physics), and what each slot's controls did
    // in it, slot 1 first.
    std::vector<Controls> loopStep() {
        w->step(vor::kStepSeconds);
        for (vor::Input* in : vor::playerInputs)
            if (in)
                in->update();
        std::vector<Controls> seen;
        for (vor::Input* in : vor::playerInputs) {
            if (!in)
                continue;
            vor::Player* p = in->player;
            const btRigidBody* body = p->physicsBody->rigidBody;
            const bool animating = p->renderData->lastFrame != p->baseFrame;
            // Forces are cleared by every physics step, so this one is what the step applied.
            seen.push_back({in->thrustHeld, in->shootHeld, p->thrusting && animating,
                            body->getTotalForce().length() > 0,
                            std::fabs(body->getAngularVelocity().z()) > 0.5f});
        }
        vor::stepPhysics();
        return seen;
    }

    fw::ScriptedJoystickBackend joysticks;
};

class TwoPadsAtStart : public GamepadBindingsTest {
    void plugBeforeStart() override {
        plug(0);
        plug(3);
    }
};

TEST_F(TwoPadsAtStart, JoinTheKeyboardPlayersDuringSetup) {
    ASSERT_EQ(vor::pad_device_count, 2u);
    EXPECT_EQ(vor::padBindings.at(device(0)->device_id).input, vor::playerInputs[0]);
    EXPECT_EQ(vor::padBindings.at(device(1)->device_id).input, vor::playerInputs[1]);
    EXPECT_EQ(w->players.size(), 2u);
}

TEST_F(TwoPadsAtStart, ButtonsDriveThrustAndShootByTheirPressRules) {
    startPlaying();
    press(0, 0, true);
    EXPECT_EQ(count(vor::kThrustSound.id), 1);
    EXPECT_TRUE(vor::playerInputs[0]->thrustHeld);
    EXPECT_TRUE(w->players[0]->thrusting);
    press(0, 0, false);
    EXPECT_FALSE(vor::playerInputs[0]->thrustHeld);
    EXPECT_FALSE(w->players[0]->thrusting);

    press(3, 2, true);
    EXPECT_EQ(count(vor::kShotSound.id), 1);
    EXPECT_TRUE(vor::playerInputs[1]->shootHeld);
    press(3, 2, false);
    EXPECT_FALSE(vor::playerInputs[1]->shootHeld);

    // Buttons 1 and 3 are not bound.
    sounds.clear();
    press(0, 1, true);
    press(0, 3, true);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(TwoPadsAtStart, TheStickTurnsOutsideTheDeadZoneAndStopsOnlyWhenItComesBack) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kKept = 3; // the spin set before the second value, when nothing changes it
    struct Case {
        float from, to;
        float spin;
        bool clearsFlags;
    } cases[] = {
        // Outside, both bounds included: the stick sets the turn and leaves the flags.
        {0, 1.0f, -5.0f, false},
        {0, 0.2f, -1.0f, false},
        {0, -0.2f, 1.0f, false},
        {1.0f, -1.0f, 5.0f, false},
        // Back from outside: the turn stops and a held turn key stops turning too.
        {1.0f, 0.19999f, 0, true},
        {0.2f, -0.19999f, 0, true},
        {-0.5f, 0, 0, true},
        {-1.0f, kNaN, 0, true},
        // Inside and staying there: nothing changes.
        {0, 0.19999f, kKept, false},
        {0.1f, -0.19999f, kKept, false},
        {0.00002f, 0.00003f, kKept, false},
        {0, kNaN, kKept, false},
        {kNaN, 0.1f, kKept, false},
    };
    for (const Case& c : cases) {
        vor::GamepadAxisEvent from{device(0), 0, 0, c.from};
        vor::onPadAxisMoved(nullptr, vor::GAMEPAD_EVENT_AXIS_MOVED, &from, device(0));
        w->players[0]->physicsBody->rigidBody->setAngularVelocity(btVector3(0, 0, kKept));
        vor::playerInputs[0]->turnLeft = true;
        vor::GamepadAxisEvent to{device(0), 0, 0, c.to};
        vor::onPadAxisMoved(nullptr, vor::GAMEPAD_EVENT_AXIS_MOVED, &to, device(0));
        EXPECT_FLOAT_EQ(spinOf(0), c.spin) << c.from << " to " << c.to;
        EXPECT_EQ(vor::playerInputs[0]->turnLeft, !c.clearsFlags) << c.from << " to " << c.to;
    }
    // The Y axis does nothing, not even pushed out and back.
    for (float value : {1.0f, 0.0f}) {
        vor::GamepadAxisEvent y{device(0), 0, 1, value};
        vor::onPadAxisMoved(nullptr, vor::GAMEPAD_EVENT_AXIS_MOVED, &y, device(0));
    }
    EXPECT_FLOAT_EQ(spinOf(0), kKept);
    EXPECT_TRUE(vor::playerInputs[0]->turnLeft);

    // Through the device layer: the stick pushed fully right reads +1 and turns clockwise.
    joysticks.read(0).dwXpos = 65535;
    vor::pads_poll();
    EXPECT_FLOAT_EQ(spinOf(0), -5.0f);
}

TEST_F(GamepadBindingsTest, LaterPadsAddPlayersUpToFourAndTheFifthIsRefused) {
    plug(0);
    plug(1);
    detect();
    EXPECT_EQ(w->players.size(), 2u);
    plug(2);
    detect();
    ASSERT_EQ(w->players.size(), 3u);
    ASSERT_NE(vor::playerInputs[2], nullptr);
    EXPECT_EQ(vor::playerInputs[2]->player, w->players[2]);
    EXPECT_TRUE(w->players[2]->alive);
    plug(3);
    detect();
    ASSERT_EQ(w->players.size(), 4u);
    EXPECT_EQ(vor::playerInputs[3]->player, w->players[3]);

    testing::internal::CaptureStderr();
    plug(4);
    detect();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Only up to 4 players are supported!\n");
    EXPECT_EQ(w->players.size(), 4u);
    // Its buttons reach nothing.
    startPlaying();
    sounds.clear();
    press(4, 0, true);
    press(4, 2, true);
    EXPECT_TRUE(sounds.empty());
}

// Four pads, thrust, shoot and the stick held on each, then pulled out one at a time: each
// removal lets go of exactly what that pad held, and the bindings, Inputs and players stay.
class FourPadsAtStart : public GamepadBindingsTest {
    void plugBeforeStart() override {
        for (unsigned id = 0; id < 4; ++id)
            plug(id);
    }
};

TEST_F(FourPadsAtStart, APadUnpluggedWhileHeldLetsGoOfWhatItHeld) {
    startPlaying();
    for (unsigned id = 0; id < 4; ++id) {
        fw::JOYINFOEX& read = joysticks.read(id);
        read.dwButtons = 0b101; // thrust and shoot
        read.dwXpos = 65535;    // stick fully right
    }
    EXPECT_EQ(loopStep(), std::vector<Controls>(4, kAllHeld));
    const std::map<std::uint32_t, vor::Input*> bindings = boundInputs();
    const std::vector<vor::Input*> inputs(vor::playerInputs, vor::playerInputs + 4);
    const std::vector<vor::Player*> players = w->players;

    // Slot 1 first, while its keyboard player holds nothing; then the slots the pads made.
    std::vector<Controls> expected(4, kAllHeld);
    for (unsigned id : {0u, 2u, 3u, 1u}) {
        SCOPED_TRACE("pad of slot " + std::to_string(id + 1) + " unplugged");
        joysticks.unplug(id);
        expected[id] = kNoneHeld;
        EXPECT_EQ(loopStep(), expected);
        for (int i = 0; i < 32; ++i)
            loopStep();
        EXPECT_EQ(loopStep(), expected) << "and so it stays";
    }
    EXPECT_EQ(w->state, vor::PLAYING);
    EXPECT_EQ(boundInputs(), bindings);
    EXPECT_EQ(std::vector<vor::Input*>(vor::playerInputs, vor::playerInputs + 4), inputs);
    EXPECT_EQ(w->players, players);
}

// Pads that hold nothing the bindings act on: pulling them out leaves the keyboard players'
// held keys alone.
TEST_F(TwoPadsAtStart, AnUnpluggedPadThatHeldNothingChangesNothing) {
    startPlaying();
    joysticks.read(0).dwButtons = 0b10; // an unbound button
    joysticks.read(0).dwXpos = 36000;   // the stick inside the dead zone, about 0.1
    loopStep();
    // Both keyboard players hold thrust and a turn key.
    vor::Input* keys = vor::playerInputs[0];
    for (int key : {int(fw::KEY_UP), int(fw::KEY_LEFT), int('w'), int('d')})
        ASSERT_TRUE(keys->keyDown(fw::KeyEvent(key)));
    const std::vector<Controls> before = loopStep();
    EXPECT_EQ(before, std::vector<Controls>(2, Controls{true, false, true, true, true}));

    joysticks.unplug(0);
    joysticks.unplug(3);
    EXPECT_EQ(loopStep(), before);
    EXPECT_EQ(vor::pad_device_count, 0u);
    EXPECT_TRUE(vor::playerInputs[0]->turnLeft);
    EXPECT_TRUE(vor::playerInputs[1]->turnRight);
}

// The same over SDL's joysticks: a pad pulled out is gone at the next read, with no read of the
// released state in between.
class SdlPads : public GamepadBindingsTest {
protected:
    fw::JoystickBackend* backendUnderTest() override { return nullptr; }
    void TearDown() override {
        pads.clear();
        pollLater();
        GamepadBindingsTest::TearDown();
    }
    void pollLater() {
        testing_support::awaitJoystickRefresh();
        vor::pads_poll();
    }

    std::vector<std::unique_ptr<testing_support::VirtualGamepad>> pads;
};

TEST_F(SdlPads, APadUnpluggedWhileHeldLetsGoOfWhatItHeld) {
    using testing_support::VirtualGamepad;
    for (int i = 0; i < 4; ++i) {
        pads.push_back(std::make_unique<VirtualGamepad>());
        ASSERT_TRUE(pads.back()->plugged()) << SDL_GetError();
    }
    detect();
    ASSERT_EQ(w->players.size(), 4u);
    startPlaying();
    for (auto& pad : pads) {
        pad->button(VirtualGamepad::kThrustButton, true);
        pad->button(VirtualGamepad::kShootButton, true);
        pad->axis(VirtualGamepad::kTurnAxis, 32767);
    }
    pollLater();
    EXPECT_EQ(loopStep(), std::vector<Controls>(4, kAllHeld));

    std::vector<Controls> expected(4, kAllHeld);
    for (int slot : {1, 3, 4, 2}) {
        SCOPED_TRACE("pad of slot " + std::to_string(slot) + " unplugged");
        pads[slot - 1]->unplug();
        pollLater();
        expected[slot - 1] = kNoneHeld;
        EXPECT_EQ(loopStep(), expected);
    }
    EXPECT_EQ(vor::pad_device_count, 0u);
    EXPECT_EQ(vor::padBindings.size(), 4u);
    EXPECT_EQ(w->players.size(), 4u);
}

// Pads handled by number on either backend: a scripted joystick id, or one of SDL's virtual
// pads.
enum class Backend { Scripted, Sdl };

const char* nameOf(Backend b) {
    return b == Backend::Scripted ? "Scripted" : "Sdl";
}

void PrintTo(Backend b, std::ostream* os) {
    *os << nameOf(b);
}

class PadsOnABackend : public GamepadBindingsTest {
protected:
    void TearDown() override {
        virtualPads.clear();
        pollLater();
        GamepadBindingsTest::TearDown();
    }
    fw::JoystickBackend* backendUnderTest() override {
        return backend() == Backend::Sdl ? nullptr : &joysticks;
    }
    virtual Backend backend() const = 0;

    void plugPad(unsigned pad) {
        if (backend() == Backend::Sdl) {
            auto& made = virtualPads[pad] = std::make_unique<testing_support::VirtualGamepad>();
            ASSERT_TRUE(made->plugged()) << SDL_GetError();
        } else {
            plug(pad);
        }
        detect();
    }
    void unplugPad(unsigned pad) {
        if (backend() == Backend::Sdl)
            virtualPads.erase(pad);
        else
            joysticks.unplug(pad);
        pollLater();
    }
    void shootPad(unsigned pad, bool down) {
        if (backend() == Backend::Sdl)
            virtualPads.at(pad)->button(testing_support::VirtualGamepad::kShootButton, down);
        else
            press(pad, 2, down);
        pollLater();
    }
    // The stick at SDL's position (-32768 left to 32767 right), seen at the next poll.
    void moveStick(unsigned pad, int position) {
        if (backend() == Backend::Sdl) {
            virtualPads.at(pad)->axis(testing_support::VirtualGamepad::kTurnAxis, position);
            testing_support::awaitJoystickRefresh();
        } else {
            joysticks.read(pad).dwXpos = static_cast<std::uint32_t>(32768 + position);
        }
    }
    void pollLater() {
        if (backend() == Backend::Sdl)
            testing_support::awaitJoystickRefresh();
        vor::pads_poll();
    }

    // The slot (1 to 4) the pad drives, 0 for none, -1 for several.
    int slotDrivenBy(unsigned pad) {
        return testing_support::slotDrivenBy([&](bool down) { shootPad(pad, down); });
    }

    std::map<unsigned, std::unique_ptr<testing_support::VirtualGamepad>> virtualPads;
};

// A pad at rest still reports small changes inside the dead zone; only a stick that comes back
// from outside it takes the turn from the keyboard player of its slot.
class StickBesideTurnKey : public PadsOnABackend, public testing::WithParamInterface<Backend> {
    Backend backend() const override { return GetParam(); }
};

TEST_P(StickBesideTurnKey, OnlyAStickComingBackFromOutsideStopsTheHeldKeysTurn) {
    struct Case {
        const char* name;
        std::vector<int> positions; // SDL's, one step each
        bool keyKeepsTurning;
    } cases[] = {
        {"a stick at rest jittering by one unit", {1, 0, -1, 2}, true},
        {"a stick moved about inside the dead zone", {6552, -6553, 3000}, true},
        {"a stick pushed out and back to the centre", {32767, 0}, false},
        {"a stick pushed to the bound and back inside", {-6554, -6553}, false},
        {"a stick out, back, then jittering", {-32768, 3, 1}, false},
    };
    plugPad(0);
    ASSERT_EQ(slotDrivenBy(0), 1);
    startPlaying();
    vor::Input* keys = vor::playerInputs[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(keys->keyDown(fw::KeyEvent(fw::KEY_LEFT)));
        ASSERT_TRUE(loopStep()[0].turning);
        for (int position : c.positions) {
            moveStick(0, position);
            loopStep();
        }
        EXPECT_EQ(keys->turnLeft, c.keyKeepsTurning);
        EXPECT_EQ(loopStep()[0].turning, c.keyKeepsTurning);
        EXPECT_NEAR(spinOf(0), c.keyKeepsTurning ? 5.0f : 0.0f, 1e-4f);
        keys->keyUp(fw::KeyEvent(fw::KEY_LEFT));
        moveStick(0, 0);
        loopStep();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StickBesideTurnKey,
                         testing::Values(Backend::Scripted, Backend::Sdl),
                         [](const testing::TestParamInfo<Backend>& info) {
                             return std::string(nameOf(info.param));
                         });

// Pads plugged in ("+n") and pulled out ("-n") one after another, and the slot each pad left at
// the end drives (0 for refused).
struct PlaceCase {
    const char* name;
    const char* steps;
    std::map<unsigned, int> slots;
    std::size_t players;
    int refusals;
};

const PlaceCase kPlaceCases[] = {
    {"OnePadDropsOutAndComesBackFourTimes",
     "+0 +1  -0 +0  -0 +0  -0 +0  -0 +0",
     {{0, 1}, {1, 2}},
     2,
     0},
    {"TheOnlyPadComesBackThenASecondJoins", "+0  -0 +0  +1", {{0, 1}, {1, 2}}, 2, 0},
    {"ARemovedPlaceIsTakenBeforeTheCount", "+0 +1  -0 +2  +3", {{1, 2}, {2, 1}, {3, 3}}, 3, 0},
    {"PadsOfTheAddedPlayersComeBack",
     "+0 +1 +2 +3  -3 -2 +3 +2",
     {{0, 1}, {1, 2}, {3, 3}, {2, 4}},
     4,
     0},
    {"TwoPlacesFreeTheLowestFirst",
     "+0 +1 +2 +3  -2 -1  +5 +6 +7",
     {{0, 1}, {3, 4}, {5, 2}, {6, 3}, {7, 0}},
     4,
     1},
    {"AFifthIsRefusedOnlyWhileFourArePresent",
     "+0 +1 +2 +3 +4  -0 +5  +6",
     {{1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 1}, {6, 0}},
     4,
     2},
    {"AllFourGoneThenANewPadTakesSlotOne", "+0 +1 +2 +3  -0 -1 -2 -3  +9", {{9, 1}}, 4, 0},
    {"ATakenOverPlaceIsStillTheLowest", "+0 +1  -0 +2  -1 -2  +3 +4", {{3, 1}, {4, 2}}, 2, 0},
    {"ARefusedPadLeavesNoPlace",
     "+0 +1 +2 +3 +4  -4 +5",
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 0}},
     4,
     2},
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PadPlaces : public PadsOnABackend,
                  public testing::WithParamInterface<std::tuple<Backend, PlaceCase>> {
    Backend backend() const override { return std::get<0>(GetParam()); }
};

TEST_P(PadPlaces, APadThatAttachesTakesTheLowestPlaceARemovedPadLeft) {
    const PlaceCase& c = std::get<1>(GetParam());
    testing::internal::CaptureStderr();
    std::istringstream steps(c.steps);
    std::string step;
    while (steps >> step) {
        const auto pad = static_cast<unsigned>(std::stoul(step.substr(1)));
        if (step[0] == '+')
            ASSERT_NO_FATAL_FAILURE(plugPad(pad));
        else
            unplugPad(pad);
    }
    const std::string console = testing::internal::GetCapturedStderr();

    std::string refusals;
    for (int i = 0; i < c.refusals; ++i)
        refusals += "Only up to 4 players are supported!\n";
    EXPECT_EQ(console, refusals);
    EXPECT_EQ(vor::pad_device_count, c.slots.size());
    for (const auto& [pad, slot] : c.slots)
        EXPECT_EQ(slotDrivenBy(pad), slot) << "pad " << pad;
    // Each slot's Input still drives the player it was made for: no ship came or went.
    ASSERT_EQ(w->players.size(), c.players);
    for (std::size_t i = 0; i < c.players; ++i) {
        ASSERT_NE(vor::playerInputs[i], nullptr);
        EXPECT_EQ(vor::playerInputs[i]->player, w->players[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PadPlaces,
                         testing::Combine(testing::Values(Backend::Scripted, Backend::Sdl),
                                          testing::ValuesIn(kPlaceCases)),
                         [](const testing::TestParamInfo<std::tuple<Backend, PlaceCase>>& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
