// physics_world.cpp -- creation, stepping and teardown of the physics world.
#include "objects/physics_world.h"

#include "objects/physics_body.h"

namespace vor {

btBroadphaseInterface* broadphase = nullptr;
btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
btCollisionDispatcher* dispatcher = nullptr;
btSequentialImpulseConstraintSolver* solver = nullptr;
btDiscreteDynamicsWorld* dynamicsWorld = nullptr;

void createPhysicsWorld() {
    broadphase = new btDbvtBroadphase();
    collisionConfiguration = new btDefaultCollisionConfiguration(btDefaultCollisionConstructionInfo());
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
    dynamicsWorld = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    // The game reads positions from the motion states in every 1 ms step and relies on them
    // being the last substep's transform carried forward, not one substep behind.
    dynamicsWorld->setLatencyMotionStateInterpolation(false);
    dynamicsWorld->setGravity(btVector3(0, -20, 0));
    gContactProcessedCallback = onContactProcessed;
}

void stepPhysics() { dynamicsWorld->stepSimulation(kStepSeconds, 1, kSubstepSeconds); }

void destroyPhysicsWorld() {
    delete dynamicsWorld;
    delete solver;
    delete dispatcher;
    delete collisionConfiguration;
    delete broadphase;
}

} // namespace vor
