// object_data.cpp -- a game object's life with its render data and its body.
#include "objects/object_data.h"

#include "objects/physics_body.h"
#include "render/render_data.h"

namespace vor {

namespace {

btVector3 toBullet(const fw::Vec3f& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion toBullet(const fw::Quatf& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

} // namespace

ObjectData::ObjectData(RenderData* renderData, PhysicsBody* physicsBody, const fw::Vec3f& position,
                       const fw::Quatf& rotation, const fw::Vec3f& scale)
    : renderData(renderData), physicsBody(physicsBody), position(position), rotation(rotation),
      scale(scale) {
    if (physicsBody)
        createRigidBody(physicsBody, toBullet(position), toBullet(rotation), this);
}

ObjectData::~ObjectData() {
    delete renderData;
    if (physicsBody)
        freePhysicsBody(physicsBody);
}

void ObjectData::draw() {
    if (renderData)
        renderData->draw(position, rotation, scale);
}

void ObjectData::update(float dt) {
    if (renderData)
        renderData->update(dt);
    if (physicsBody) {
        // The motion state, not the body: the world carries it forward on the 1 ms calls that
        // run no substep, and a teleport writes it at once.
        btVector3 origin;
        btQuaternion q;
        readMotionState(physicsBody, &origin, &q);
        position = fw::Vec3f(origin.x(), origin.y(), origin.z());
        rotation = fw::Quatf(q.w(), q.x(), q.y(), q.z());
    }
}

void ObjectData::collide(ObjectData*) {}

void ObjectData::setPosition(float x, float y, float z) {
    position = fw::Vec3f(x, y, z);
    if (physicsBody)
        teleportBody(physicsBody, btVector3(x, y, z), toBullet(rotation));
}

} // namespace vor
