// bullet.cpp -- a pellet's drawing, its park after a hit and its hit sounds.
#include "objects/bullet.h"

#include "objects/physics_body.h"
#include "objects/sound.h"
#include "render/render_data.h"

namespace vor {

void Bullet::draw() {
    if (active)
        ObjectData::draw();
}

void Bullet::drawShell() {
    if (active && renderData)
        renderData->drawShell(position, rotation, scale);
}

void Bullet::drawBody() {
    if (active && renderData)
        renderData->drawBody(position, rotation, scale);
}

void Bullet::update(float dt) {
    if (active) {
        ObjectData::update(dt);
    } else if (parkPending) {
        // Read the place of the hit first, so the pellet keeps the rotation it had there.
        ObjectData::update(dt);
        parkPending = false;
        setPosition(0, 0, kParkZ);
    }
}

void Bullet::collide(ObjectData* other) {
    active = false;
    const int group = other->physicsBody ? other->physicsBody->collisionGroup : 0;
    if (group == PLAYER_GROUP)
        playResourceSound(kPlayerHitSound);
    else if (group == WALL_GROUP)
        playResourceSound(kWallHitSound);
    // Moving the body now would disturb the contact walk of the physics step; the next update
    // parks the pellet instead.
    parkPending = true;
}

bool Bullet::beyond(const fw::Vec3f& boxMin, const fw::Vec3f& boxMax) const {
    // Most pellets fly well inside; only one whose centre is out can be wholly out.
    if (position.x >= boxMin.x && position.x <= boxMax.x && position.y >= boxMin.y &&
        position.y <= boxMax.y)
        return false;
    const btRigidBody* body = physicsBody->rigidBody;
    btVector3 low, high;
    body->getAabb(low, high);
    const btVector3 v = body->getLinearVelocity();
    const btVector3 g = body->getGravity() * body->getLinearFactor();
    for (int axis = 0; axis < 2; ++axis) {
        if (low[axis] > boxMax[axis] && v[axis] >= 0 && g[axis] >= 0)
            return true;
        if (high[axis] < boxMin[axis] && v[axis] <= 0 && g[axis] <= 0)
            return true;
    }
    return false;
}

void Bullet::recall() {
    active = false;
    parkPending = true;
}

} // namespace vor
