// The physics world's fixed stepping: substeps every sixteenth 1 ms call, forces and motion states.
#include "objects/physics_body.h"
#include "objects/physics_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A fresh physics world without gravity, with balls added straight to it, counting its substeps.
class SteppedWorld {
public:
    SteppedWorld() {
        vor::createPhysicsWorld();
        vor::setGravity(false);
        vor::dynamicsWorld->setInternalTickCallback(
            [](btDynamicsWorld* w, btScalar) {
                auto* self = static_cast<SteppedWorld*>(w->getWorldUserInfo());
                self->substeps.push_back(self->calls);
            },
            this);
    }
    ~SteppedWorld() {
        for (auto& b : bodies) {
            vor::dynamicsWorld->removeRigidBody(b.get());
            delete b->getMotionState();
        }
        bodies.clear();
        vor::destroyPhysicsWorld();
    }

    btRigidBody* addBall() {
        btVector3 inertia(0, 0, 0);
        shape.calculateLocalInertia(1, inertia);
        auto* ms = new btDefaultMotionState(btTransform::getIdentity());
        bodies.emplace_back(
            new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(1, ms, &shape, inertia)));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        vor::dynamicsWorld->addRigidBody(bodies.back().get(), vor::PLAYER_GROUP, vor::kPlayerMask);
        return bodies.back().get();
    }

    void step(int n) {
        for (int i = 0; i < n; ++i) {
            ++calls;
            vor::stepPhysics();
        }
    }

    static float shownX(btRigidBody* b) {
        btTransform t;
        b->getMotionState()->getWorldTransform(t);
        return t.getOrigin().x();
    }

    btSphereShape shape{0.25f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<int> substeps; // the 1-based numbers of the calls that ran a substep
    int calls = 0;
};

TEST(PhysicsWorld, RegistersTheContactCallback) {
    SteppedWorld w;
    EXPECT_EQ(gContactProcessedCallback, &vor::onContactProcessed);
}

TEST(PhysicsWorld, SubstepsRunOnEverySixteenthCallWithoutDrift) {
    SteppedWorld w;
    w.step(vor::kStepsPerSubstep * 5000);
    ASSERT_EQ(w.substeps.size(), 5000u);
    for (std::size_t i = 0; i < w.substeps.size(); ++i)
        ASSERT_EQ(w.substeps[i], static_cast<int>(vor::kStepsPerSubstep * (i + 1)))
            << "substep " << i;
}

TEST(PhysicsWorld, AForceCountsOnlyWhenAppliedRightBeforeASubstep) {
    struct Case {
        int callsBeforeForce;
        bool moves;
    } cases[] = {{0, false}, {7, false}, {14, false}, {15, true}};
    for (const Case& c : cases) {
        SteppedWorld w;
        btRigidBody* b = w.addBall();
        w.step(c.callsBeforeForce);
        b->applyCentralForce(btVector3(10, 0, 0));
        w.step(vor::kStepsPerSubstep - c.callsBeforeForce); // up to and including the first substep
        if (c.moves)
            EXPECT_FLOAT_EQ(b->getLinearVelocity().x(), 10 * vor::kSubstepSeconds);
        else
            EXPECT_EQ(b->getLinearVelocity().x(), 0)
                << "force before call " << c.callsBeforeForce + 1;
    }
}

TEST(PhysicsWorld, MotionStatesCarryTheLastSubstepForward) {
    SteppedWorld w;
    btRigidBody* b = w.addBall();
    b->setLinearVelocity(btVector3(1, 0, 0));
    // Until the first substep the motion state shows the last substep's motion: none.
    w.step(vor::kStepsPerSubstep - 1);
    EXPECT_EQ(SteppedWorld::shownX(b), 0);
    w.step(1);
    const float afterSubstep = SteppedWorld::shownX(b);
    EXPECT_NEAR(afterSubstep, vor::kSubstepSeconds, 1e-6);
    // A velocity changed between substeps shows only once the next substep has run.
    b->setLinearVelocity(btVector3(-5, 0, 0));
    for (int k = 1; k < int(vor::kStepsPerSubstep); ++k) {
        w.step(1);
        EXPECT_NEAR(SteppedWorld::shownX(b), afterSubstep + k * vor::kStepSeconds, 1e-6)
            << "call " << vor::kStepsPerSubstep + k;
    }
    w.step(1);
    EXPECT_LT(SteppedWorld::shownX(b), afterSubstep);
}

} // namespace
