// physics_body.cpp -- rigid bodies entering, moving within and leaving the physics world.
#include "objects/physics_body.h"

#include "objects/object_data.h"
#include "objects/physics_world.h"
#include "render/stats_overlay.h"

#include <cstring>

namespace vor {

PhysicsBody* makePhysicsBody(btCollisionShape* shape, float mass, std::uint16_t group,
                             std::uint16_t mask) {
    auto* body = new PhysicsBody;
    body->shape = shape;
    body->mass = mass;
    body->collisionGroup = group;
    body->collisionMask = mask;
    statsOverlay->rigidBodies += 1;
    return body;
}

void createRigidBody(PhysicsBody* body, const btVector3& position, const btQuaternion& rotation,
                     ObjectData* owner) {
    body->motionState = new btDefaultMotionState(btTransform(rotation, position));
    // Computed for every mass: a static body (mass 0) gets zero inertia this way too.
    btVector3 inertia(0, 0, 0);
    body->shape->calculateLocalInertia(body->mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(body->mass, body->motionState, body->shape,
                                                  inertia);
    body->rigidBody = new btRigidBody(info);
    body->rigidBody->setUserPointer(owner);
    // Sleeping bodies would stop reporting contacts and ignore the thrust force.
    body->rigidBody->setActivationState(DISABLE_DEACTIVATION);
    dynamicsWorld->addRigidBody(body->rigidBody, body->collisionGroup, body->collisionMask);
}

void teleportBody(PhysicsBody* body, const btVector3& position, const btQuaternion& rotation) {
    btRigidBody* rb = body->rigidBody;
    // Out of the world while it moves, so the broadphase sees a fresh body at the new place
    // rather than a sweep through everything in between.
    dynamicsWorld->removeRigidBody(rb);
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    const btTransform t(rotation, position);
    rb->setCenterOfMassTransform(t);
    body->motionState->setWorldTransform(t);
    rb->setActivationState(DISABLE_DEACTIVATION);
    dynamicsWorld->addRigidBody(rb, body->collisionGroup, body->collisionMask);
    rb->clearForces();
    rb->activate();
}

void readMotionState(PhysicsBody* body, btVector3* origin, btQuaternion* rotation) {
    // getWorldTransform is the graphics transform times the inverse of the centre-of-mass offset,
    // and getRotation converts the product's basis. The offset is the one the motion state was
    // made with and never changes, so its inverse is worked out once and the rotation depends on
    // the graphics basis alone. Compared bit for bit: a -0 where there was a +0 can change the
    // sign of a zero in the quaternion.
    const btDefaultMotionState& state = *body->motionState;
    PhysicsBody::LastRead& last = body->lastRead;
    const btMatrix3x3& basis = state.m_graphicsWorldTrans.getBasis();
    if (!last.done) {
        const btTransform inverseOffset = state.m_centerOfMassOffset.inverse();
        last.inverseOffsetBasis = inverseOffset.getBasis();
        last.inverseOffsetOrigin = inverseOffset.getOrigin();
    }
    if (!last.done || std::memcmp(&basis, &last.graphicsBasis, sizeof basis) != 0) {
        last.graphicsBasis = basis;
        (basis * last.inverseOffsetBasis).getRotation(last.rotation);
        last.done = true;
    }
    *origin = state.m_graphicsWorldTrans(last.inverseOffsetOrigin);
    *rotation = last.rotation;
}

void lockToArenaPlane(btRigidBody* body) {
    body->setLinearFactor(btVector3(1, 1, 0));
    body->setAngularFactor(btVector3(0, 0, 1));
}

void freePhysicsBody(PhysicsBody* body) {
    statsOverlay->rigidBodies -= 1;
    dynamicsWorld->removeRigidBody(body->rigidBody);
    delete body->motionState;
    delete body->rigidBody;
    delete body->shape;
    delete body;
}

bool onContactProcessed(btManifoldPoint&, void* body0, void* body1) {
    // Every body in the world was made by createRigidBody, so both owners exist.
    auto* a = static_cast<ObjectData*>(static_cast<btCollisionObject*>(body0)->getUserPointer());
    auto* b = static_cast<ObjectData*>(static_cast<btCollisionObject*>(body1)->getUserPointer());
    a->collide(b);
    b->collide(a);
    return true;
}

} // namespace vor
