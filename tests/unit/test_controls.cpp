// The keyboard bindings, the press rules and the per-step turning and thrust.
#include "controls/input.h"
#include "objects/physics_body.h"
#include "objects/sound.h"
#include "platform/window/events.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

namespace {

using world_test::WorldTest;

class ControlsTest : public WorldTest {
protected:
    vor::Input* slot(int n) { return vor::playerInputs[n - 1]; }
    vor::Player* player(int n) { return w->players[n - 1]; }
    bool down(int key) { return slot(1)->keyDown(fw::KeyEvent(key)); }
    bool up(int key) { return slot(1)->keyUp(fw::KeyEvent(key)); }
    btVector3 spin(int n) { return player(n)->physicsBody->rigidBody->getAngularVelocity(); }
    btVector3 velocity(int n) { return player(n)->physicsBody->rigidBody->getLinearVelocity(); }
    // The loop's own step: World, Inputs, physics.
    void loopStep(int count = 1) {
        for (int i = 0; i < count; ++i)
            vor::runFixedStep();
    }
    void readyForStart() {
        w->restartRound();
        w->startAllowed = true;
    }
};

TEST_F(ControlsTest, TheKeyTableHandlesExactlyItsCells) {
    struct Case {
        int key;
        bool downHandled;
        bool upHandled;
        int slot; // whose Input the key down holds something for; 0 for none
    } cases[] = {
        {fw::KEY_UP, true, true, 1},
        {fw::KEY_LEFT, true, true, 1},
        {fw::KEY_RIGHT, true, true, 1},
        {fw::KEY_RETURN, true, true, 1},
        {'w', true, true, 2},
        {'a', true, true, 2},
        {'d', true, true, 2},
        {'1', true, true, 2},
        {'g', true, false, 0},
        {'f', true, false, 0},
        {fw::KEY_ESCAPE, true, false, 0},
        {fw::KEY_DOWN, false, false, 0},
        {'s', false, false, 0},
        {'2', false, false, 0},
        {'W', false, false, 0},
        {fw::KEY_OTHER_BASE + 0x59, false, false, 0}, // keypad 1
    };
    // The slot whose Input holds a key, 0 for none, -1 for both.
    const auto holder = [&] {
        int found = 0;
        for (int n : {1, 2}) {
            const vor::Input* in = slot(n);
            if (in->thrustHeld || in->shootHeld || in->turnLeft || in->turnRight)
                found = found == 0 ? n : -1;
        }
        return found;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(down(c.key), c.downHandled) << "key down " << c.key;
        EXPECT_EQ(holder(), c.slot) << "key down " << c.key;
        EXPECT_EQ(up(c.key), c.upHandled) << "key up " << c.key;
        EXPECT_EQ(holder(), 0) << "key up " << c.key;
    }
    // The global keys acted once each.
    EXPECT_TRUE(w->showOptions);
    EXPECT_TRUE(w->fullScreen);
    EXPECT_TRUE(app.quitRequested());
    down('f');
    EXPECT_FALSE(w->fullScreen);
}

TEST_F(ControlsTest, HeldKeysIgnoreRepeatedKeyDowns) {
    startPlaying();
    // A held key's repeats reach the handlers as plain key-downs.
    for (int i = 0; i < 5; ++i) {
        down(fw::KEY_RETURN);
        down(fw::KEY_UP);
    }
    EXPECT_EQ(count(vor::kShotSound.id), 1);
    EXPECT_EQ(count(vor::kThrustSound.id), 1);
    up(fw::KEY_RETURN);
    down(fw::KEY_RETURN);
    EXPECT_EQ(count(vor::kShotSound.id), 2);
}

TEST_F(ControlsTest, PressRulesByState) {
    enum Effect { Nothing, StartRequest, Acts };
    struct Case {
        vor::GameState state;
        bool startAllowed;
        bool alive;
        Effect effect;
    } cases[] = {
        {vor::READY, true, true, StartRequest},  {vor::READY, false, true, Nothing},
        {vor::READY, true, false, StartRequest}, {vor::PLAYING, false, true, Acts},
        {vor::PLAYING, true, false, Nothing},    {vor::TITLE, true, true, Nothing},
        {vor::P2_WINS, true, true, Nothing},
    };
    for (const Case& c : cases) {
        for (int key : {fw::KEY_UP, fw::KEY_RETURN}) {
            w->state = c.state;
            w->startAllowed = c.startAllowed;
            w->startRequested = false;
            w->winTime = 1.5f;
            player(1)->alive = c.alive;
            sounds.clear();
            down(key);
            up(key);
            const char* what = key == fw::KEY_UP ? "thrust" : "shoot";
            EXPECT_EQ(w->startRequested, c.effect == StartRequest) << what << " in " << c.state;
            if (c.effect == StartRequest) {
                EXPECT_FALSE(w->startAllowed);
                EXPECT_EQ(w->winTime, 0);
            }
            const int acted = count((key == fw::KEY_UP ? vor::kThrustSound : vor::kShotSound).id);
            EXPECT_EQ(acted, c.effect == Acts ? 1 : 0) << what << " in " << c.state;
        }
    }
}

TEST_F(ControlsTest, TurningFollowsTheFlagsAndTheReleaseRule) {
    startPlaying();
    down(fw::KEY_LEFT);
    loopStep();
    EXPECT_EQ(spin(1).z(), 5);
    down(fw::KEY_RIGHT); // takes over from the left key
    EXPECT_FALSE(slot(1)->turnLeft);
    loopStep();
    EXPECT_EQ(spin(1).z(), -5);
    // Releasing Right while Left is still physically held: Left's flag is already clear.
    up(fw::KEY_RIGHT);
    EXPECT_EQ(spin(1).z(), 0);
    loopStep();
    EXPECT_EQ(spin(1).z(), 0);

    // Outside READY and PLAYING a held key turns nothing, but its release still stops the body.
    w->state = vor::P1_WINS;
    player(2)->physicsBody->rigidBody->setAngularVelocity(btVector3(0, 0, 2));
    down('a');
    loopStep();
    EXPECT_EQ(spin(2).z(), 2);
    up('a');
    EXPECT_EQ(spin(2).z(), 0);
}

TEST_F(ControlsTest, ThrustPushesOnlyInPlaying) {
    // Held through READY: a start request, no force and no thrust sound.
    readyForStart();
    w->musicClock = 0; // the start waits for the music's half period
    down(fw::KEY_UP);
    EXPECT_TRUE(w->startRequested);
    loopStep(2 * vor::kStepsPerSubstep);
    ASSERT_EQ(w->state, vor::READY);
    EXPECT_EQ(velocity(1).length(), 0);
    EXPECT_EQ(count(vor::kThrustSound.id), 0);

    startPlaying();
    EXPECT_TRUE(slot(1)->thrustHeld);
    loopStep(2 * vor::kStepsPerSubstep); // two substeps with the force of 10 along slot 1's facing
    const btVector3 v = velocity(1);
    EXPECT_NEAR(v.length(), 2 * 10 * vor::kSubstepSeconds, 0.01); // less a little damping
    EXPECT_NEAR(v.x(), -v.y(), 1e-5);                             // slot 1 faces (0.7071, -0.7071)
    EXPECT_GT(v.x(), 0);
    EXPECT_EQ(count(vor::kThrustSound.id), 0);

    // Released: stopThrust in every state, the force ends.
    up(fw::KEY_UP);
    EXPECT_FALSE(player(1)->thrusting);
    const btVector3 before = velocity(1);
    loopStep(vor::kStepsPerSubstep);
    EXPECT_LT(velocity(1).length(), before.length());
}

// Each step sees the previous steps in full and its own controls at once: the World's objects
// update before the Inputs push, and the physics runs after them. Held thrust shows it, since
// every physics call clears the forces: none is left when the World updates, and the substep
// finds the one the Inputs applied in the same step.
TEST_F(ControlsTest, AStepRunsTheWorldThenTheInputsThenThePhysics) {
    startPlaying();
    down(fw::KEY_UP);
    const btRigidBody* body = player(1)->physicsBody->rigidBody;
    struct Seen {
        const btRigidBody* body;
        std::vector<float> byWorld;   // the force when the World updated its objects
        std::vector<float> bySubstep; // the force when a physics substep began
    } seen{body, {}, {}};
    // The World updates its walls in every step, so an object without a body or a mesh among
    // them sees the World's part of the step; the World deletes it.
    class WorldProbe : public vor::ObjectData {
    public:
        explicit WorldProbe(Seen& seen)
            : vor::ObjectData(nullptr, nullptr, fw::Vec3f(0), fw::Quatf(1, 0, 0, 0), fw::Vec3f(1)),
              seen_(seen) {}
        void update(float) override {
            seen_.byWorld.push_back(seen_.body->getTotalForce().length());
        }

    private:
        Seen& seen_;
    };
    w->walls.push_back(new WorldProbe(seen));
    vor::dynamicsWorld->setInternalTickCallback(
        [](btDynamicsWorld* world, btScalar) {
            auto* s = static_cast<Seen*>(world->getWorldUserInfo());
            s->bySubstep.push_back(s->body->getTotalForce().length());
        },
        &seen, true);

    loopStep(2 * vor::kStepsPerSubstep);
    EXPECT_EQ(seen.byWorld, std::vector<float>(2 * vor::kStepsPerSubstep, 0.0f));
    ASSERT_EQ(seen.bySubstep.size(), 2u);
    for (float force : seen.bySubstep)
        EXPECT_FLOAT_EQ(force, 10);
    EXPECT_EQ(body->getTotalForce().length(), 0) << "the physics clears what it used";
}

} // namespace
