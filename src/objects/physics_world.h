// physics_world.h -- the one Bullet world of the run and its fixed stepping.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace vor {

extern btBroadphaseInterface* broadphase;
extern btDefaultCollisionConfiguration* collisionConfiguration;
extern btCollisionDispatcher* dispatcher;
extern btSequentialImpulseConstraintSolver* solver;
extern btDiscreteDynamicsWorld* dynamicsWorld;

// Game time advances in 1 ms steps; the simulation itself in whole 16 ms substeps.
constexpr float kStepSeconds = 0.001f;
constexpr float kSubstepSeconds = 0.016f;

// Builds the world, sets the start-up gravity and registers the contact callback.
void createPhysicsWorld();
// One 1 ms step: a substep runs on every sixteenth call, the others carry motion states forward.
void stepPhysics();
// Deletes the world in the reverse order of creation; every body has left it by then.
void destroyPhysicsWorld();

} // namespace vor
