// Gamepads bound to players: the first two join the keyboard players, the third and fourth add
// players, a fifth is refused; thrust, shoot and the turning stick.
#include "controls/gamepad_bindings.h"
#include "controls/input.h"
#include "gamepad/gamepad_device.h"
#include "objects/physics_body.h"
#include "objects/sound.h"
#include "platform/joystick_scripted.h"
#include "render/render_data.h"
#include "support/virtual_gamepad.h"
#include "unit/test_world_shell.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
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
        vor::pads_initialised = false;
        plugBeforeStart();
        WorldTest::SetUp();
    }
    void TearDown() override {
        // The device layer and the map live for the whole process; leave them empty and drop the
        // callbacks this test's start-up registered, so the next test starts like a fresh run.
        for (unsigned id = 0; id < 16; ++id)
            joysticks.unplug(id);
        vor::pads_poll();
        vor::GamepadDispatcher* g = vor::global_dispatcher();
        g->unregister_listener(g, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, vor::onPadAttached);
        g->unregister_listener(g, vor::GAMEPAD_EVENT_DEVICE_REMOVED, vor::onPadRemoved);
        vor::padInputs.clear();
        WorldTest::TearDown();
        fw::setJoystickBackend(nullptr);
    }
    virtual void plugBeforeStart() {}
    // Null for SDL's joysticks.
    virtual fw::JoystickBackend* backendUnderTest() { return &joysticks; }

    void plug(unsigned id) { joysticks.plug(id, fw::scriptedCaps(fw::JOYCAPS_HASPOV, 2, 10)); }
    // Enough Input updates for the next detection to run.
    void detect() {
        for (int i = 0; i < 10; ++i)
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
    EXPECT_EQ(vor::padInputs.at(device(0)->device_id), vor::playerInputs[0]);
    EXPECT_EQ(vor::padInputs.at(device(1)->device_id), vor::playerInputs[1]);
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

TEST_F(TwoPadsAtStart, TheStickTurnsOutsideTheDeadZone) {
    struct Case {
        float value;
        float spin;
        bool clearsFlags;
    } cases[] = {
        {1.0f, -5.0f, false},
        {0.2f, -1.0f, false},
        {-0.2f, 1.0f, false},
        {0.19999f, 0, true},
        {-0.19999f, 0, true},
        {0, 0, true},
        {std::numeric_limits<float>::quiet_NaN(), 0, true},
    };
    for (const Case& c : cases) {
        w->players[0]->physicsBody->rigidBody->setAngularVelocity(btVector3(0, 0, 3));
        vor::playerInputs[0]->turnLeft = true;
        vor::GamepadAxisEvent e{device(0), 0, 0, c.value};
        vor::onPadAxisMoved(nullptr, vor::GAMEPAD_EVENT_AXIS_MOVED, &e, device(0));
        EXPECT_FLOAT_EQ(spinOf(0), c.spin) << c.value;
        EXPECT_EQ(vor::playerInputs[0]->turnLeft, !c.clearsFlags) << c.value;
    }
    // The Y axis does nothing.
    vor::GamepadAxisEvent y{device(0), 0, 1, 1.0f};
    vor::onPadAxisMoved(nullptr, vor::GAMEPAD_EVENT_AXIS_MOVED, &y, device(0));
    EXPECT_FLOAT_EQ(spinOf(0), 0);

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

TEST_F(GamepadBindingsTest, ARepluggedPadIsANewDeviceBoundByTheCount) {
    plug(0);
    plug(1);
    detect();
    joysticks.unplug(0);
    vor::pads_poll();
    plug(0);
    detect();
    // Two bindings existed, so the same physical pad now makes player 3.
    EXPECT_EQ(w->players.size(), 3u);
    EXPECT_EQ(vor::padInputs.size(), 3u);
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
    const std::map<std::uint32_t, vor::Input*> bindings = vor::padInputs;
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
    EXPECT_EQ(vor::padInputs, bindings);
    EXPECT_EQ(std::vector<vor::Input*>(vor::playerInputs, vor::playerInputs + 4), inputs);
    EXPECT_EQ(w->players, players);

    // Binding by count is as before: four entries, so a fifth pad is refused.
    testing::internal::CaptureStderr();
    plug(4);
    detect();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Only up to 4 players are supported!\n");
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
    // SDL's state is read anew at most once per millisecond.
    void pollLater() {
        SDL_Delay(2);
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
    EXPECT_EQ(vor::padInputs.size(), 4u);
    EXPECT_EQ(w->players.size(), 4u);
}

} // namespace
