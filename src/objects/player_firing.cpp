// player_firing.cpp -- a player's shot, its reactions to pellets and walls, and its wall death.
#include "objects/bullet.h"
#include "objects/facing.h"
#include "objects/physics_body.h"
#include "objects/player.h"
#include "objects/sound.h"
#include "world/world.h"

#include <cmath>
#include <cstdlib>

namespace vor {

namespace {

constexpr float kMuzzleDistance = 0.5f; // arena units ahead of the player, along its facing
constexpr float kPelletSpeedFactor = 10.0f;
constexpr float kRecoilImpulse = 10.0f;   // against the facing; a player's mass is 1
constexpr float kKnockBackImpulse = 5.0f; // along the touching pellet's flight
constexpr float kDeathLift = 1000.0f;     // arena units above the spawn point, behind the camera

double spread(int draw) {
    return ((draw % 20000) - 10000) / 50000.0;
}

} // namespace

fw::Vec3f pelletDirection(int firstDraw, int secondDraw) {
    const auto forward = static_cast<float>(spread(firstDraw) + 1.0);
    const auto side = static_cast<float>(spread(secondDraw));
    return fw::Vec3f(side, forward, 0);
}

void Player::shoot() {
    playResourceSound(kShotSound);
    const fw::Vec3f facing = facingOf(rotation);
    int fired = 0;
    for (Bullet* pellet : bullets) {
        if (fired >= shotsPerBurst)
            break;
        // A pellet hit and not yet parked is free too; its stale request is ignored in flight.
        if (pellet->active)
            continue;
        pellet->position = position + kMuzzleDistance * facing;
        const fw::Vec3f& p = pellet->position;
        const fw::Quatf& r = pellet->rotation;
        teleportBody(pellet->physicsBody, btVector3(p.x, p.y, p.z),
                     btQuaternion(r.x, r.y, r.z, r.w));
        fired += 1;
        pellet->active = true;
        // Two draws per launched pellet, the first for the forward component.
        const int first = std::rand();
        const int second = std::rand();
        const fw::Vec3f velocity =
            kPelletSpeedFactor * turnedBy(rotation, pelletDirection(first, second));
        btRigidBody* body = pellet->physicsBody->rigidBody;
        lockToArenaPlane(body);
        body->setLinearVelocity(btVector3(velocity.x, velocity.y, 0));
    }
    // The facing turned half a turn about Z.
    const btVector3 recoil(-facing.x * kRecoilImpulse, -facing.y * kRecoilImpulse,
                           facing.z * kRecoilImpulse);
    physicsBody->rigidBody->applyImpulse(recoil, btVector3(0, 0, 0));
}

void Player::collide(ObjectData* other) {
    const int group = other->physicsBody ? other->physicsBody->collisionGroup : 0;
    if (group == PROJECTILE_GROUP) {
        const btVector3 v = other->physicsBody->rigidBody->getLinearVelocity();
        const float length = std::sqrt(v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
        // A pellet at rest has no direction of flight to push along.
        if (!(length > 0))
            return;
        const btVector3 direction = v / length;
        physicsBody->rigidBody->applyImpulse(kKnockBackImpulse * direction, btVector3(0, 0, 0));
    } else if (group == WALL_GROUP) {
        // One call per contact point and wall: the death sounds once and happens once, in the
        // next update, because moving the body here would break the physics step's walk.
        if (deathPending)
            return;
        playResourceSound(kDeathSound);
        deathPending = true;
    }
}

void Player::die() {
    deathPending = false;
    setPosition(spawnPosition.x, spawnPosition.y, spawnPosition.z + kDeathLift);
    // Cleared only here, so a player whose death is still pending counts as alive for the
    // winner check of a death carried out before its own.
    alive = false;
    world->checkWinner();
}

} // namespace vor
