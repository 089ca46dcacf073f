// bullet.cpp -- a pellet's drawing, its park after a hit and its hit sounds.
#include "objects/bullet.h"

#include "named_assets.h"
#include "objects/physics_body.h"
#include "objects/sound.h"

namespace vor {

void Bullet::draw() {
    if (active)
        ObjectData::draw();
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
        playResourceSound(assets::kHitHurt1Wav);
    else if (group == WALL_GROUP)
        playResourceSound(assets::kHitHurt2Wav);
    // Moving the body now would disturb the contact walk of the physics step; the next update
    // parks the pellet instead.
    parkPending = true;
}

} // namespace vor
