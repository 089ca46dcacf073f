// physics_world.cpp -- creation, stepping and teardown of the physics world.
#include "objects/physics_world.h"

#include "objects/physics_body.h"

namespace vor {

btBroadphaseInterface* broadphase = nullptr;
btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
btCollisionDispatcher* dispatcher = nullptr;
btSequentialImpulseConstraintSolver* solver = nullptr;
btDiscreteDynamicsWorld* dynamicsWorld = nullptr;

namespace {

// This Bullet release also turns a swept body's motion into predictive contacts, which slow it
// and rub it with friction against what it has not touched yet, a substep early: a ship flying
// into a corner is bent along the first wall and dies far from the corner. The game's swept
// bodies only stop where they first touch, as Bullet's older continuous collision did, and that
// touch is then an ordinary contact in the next substep, reported and solved as for a slow body.
class SweepClampingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

} // namespace

void createPhysicsWorld() {
    broadphase = new btDbvtBroadphase();
    collisionConfiguration =
        new btDefaultCollisionConfiguration(btDefaultCollisionConstructionInfo());
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    // Bullet's own sphere-sphere algorithm rebuilds its single contact point every substep and
    // never refreshes it, so the contact-processed callback would never hear of a pellet hitting
    // a player (both are spheres). The general convex algorithm keeps and refreshes its points
    // like every other pair does.
    dispatcher->registerCollisionCreateFunc(
        SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
        collisionConfiguration->getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE,
                                                                CONVEX_HULL_SHAPE_PROXYTYPE));
    solver = new btSequentialImpulseConstraintSolver();
    dynamicsWorld = new SweepClampingWorld(dispatcher, broadphase, solver, collisionConfiguration);
    // The game reads positions from the motion states in every 1 ms step and relies on them
    // being the last substep's transform carried forward, not one substep behind.
    dynamicsWorld->setLatencyMotionStateInterpolation(false);
    setGravity(true);
    gContactProcessedCallback = onContactProcessed;
}

void setGravity(bool on) {
    constexpr btScalar kPull = 20; // arena units/s²
    dynamicsWorld->setGravity(on ? btVector3(0, -kPull, 0) : btVector3(0, 0, 0));
}

void stepPhysics() {
    dynamicsWorld->stepSimulation(kStepSeconds, 1, kSubstepSeconds);
}

void destroyPhysicsWorld() {
    delete dynamicsWorld;
    dynamicsWorld = nullptr;
    delete solver;
    solver = nullptr;
    delete dispatcher;
    dispatcher = nullptr;
    delete collisionConfiguration;
    collisionConfiguration = nullptr;
    delete broadphase;
    broadphase = nullptr;
}

} // namespace vor
