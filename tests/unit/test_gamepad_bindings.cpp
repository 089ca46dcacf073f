// Gamepads bound to players: the first two join the keyboard players, the third and fourth add
// players, a fifth is refused; thrust, shoot and the turning stick.
#include "controls/gamepad_bindings.h"
#include "controls/input.h"
#include "gamepad/gamepad_device.h"
#include "objects/physics_body.h"
#include "platform/joystick_scripted.h"
#include "unit/test_world_shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kThrustSound = 162;
constexpr int kShotSound = 163;

class GamepadBindingsTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        fw::setJoystickBackend(&joysticks);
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

    void plug(unsigned id) {
        joysticks.plug(id, fw::scriptedCaps(fw::JOYCAPS_HASPOV, 2, 10));
    }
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
    EXPECT_EQ(count(kThrustSound), 1);
    EXPECT_TRUE(vor::playerInputs[0]->thrustHeld);
    EXPECT_TRUE(w->players[0]->thrusting);
    press(0, 0, false);
    EXPECT_FALSE(vor::playerInputs[0]->thrustHeld);
    EXPECT_FALSE(w->players[0]->thrusting);

    press(3, 2, true);
    EXPECT_EQ(count(kShotSound), 1);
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
        {1.0f, -5.0f, false},  {0.2f, -1.0f, false},  {-0.2f, 1.0f, false},
        {0.19999f, 0, true},   {-0.19999f, 0, true},  {0, 0, true},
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

} // namespace
