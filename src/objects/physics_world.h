// physics_world.h -- the one Bullet world of the run and its fixed stepping.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace vor {

extern btBroadphaseInterface* broadphase;
extern btDefaultCollisionConfiguration* collisionConfiguration;
extern btCollisionDispatcher* dispatcher;
extern btSequentialImpulseConstraintSolver* solver;
extern btDiscreteDynamicsWorld* dynamicsWorld;

// Game time advances in fixed steps of whole milliseconds of the frame clock; the simulation
// itself in whole 16 ms substeps. The step's seconds come from its milliseconds, so the loop's
// count of milliseconds and the time the physics and the World are stepped by can't disagree.
constexpr float kSecondsPerMs = 0.001f;
constexpr std::uint32_t kStepMs = 1;
constexpr float kStepSeconds = kStepMs * kSecondsPerMs;
// The simulation's substep in whole fixed steps: one runs on every sixteenth step.
constexpr std::uint32_t kStepsPerSubstep = 16;
constexpr float kSubstepSeconds = 0.016f;
static_assert(kStepsPerSubstep * kStepSeconds == kSubstepSeconds);

// Builds the world, with gravity on, and registers the contact callback.
void createPhysicsWorld();
// The World's gravity option: on, every body is pulled down the screen; off, nothing pulls.
void setGravity(bool on);
// One 1 ms step: a substep runs on every sixteenth call, the others carry motion states forward.
void stepPhysics();
// Deletes the world in the reverse order of creation and leaves its pointers null; every body
// has left it by then.
void destroyPhysicsWorld();

} // namespace vor
