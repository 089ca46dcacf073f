// game_state_hash.cpp -- the world, its players, pellets, controls and sounds folded bit for bit.
#include "support/game_state_hash.h"

#include "app/app.h"
#include "controls/input.h"
#include "gamepad/gamepad_device.h"
#include "objects/bullet.h"
#include "objects/physics_body.h"
#include "objects/player.h"
#include "render/render_data.h"
#include "support/driven_game.h"
#include "world/world.h"

#include <boost/container_hash/hash.hpp>

#include <cstdint>
#include <cstring>

namespace testing_support {

namespace {

// hash_combine mixes the value into the running hash, so the same values folded in another order
// give another hash.
void fold(std::size_t& hash, std::uint64_t value) {
    boost::hash_combine(hash, value);
}

void fold(std::size_t& hash, float value) {
    std::uint32_t bits;
    // The float's bit pattern is folded, not its value: 0.0 and -0.0 differ, and a NaN hashes by
    // its payload.
    std::memcpy(&bits, &value, sizeof bits);
    fold(hash, std::uint64_t{bits});
}

void fold(std::size_t& hash, double value) {
    std::uint64_t bits;
    // The same for a double, with all 64 bits.
    std::memcpy(&bits, &value, sizeof bits);
    fold(hash, bits);
}

void fold(std::size_t& hash, const fw::Vec3f& v) {
    fold(hash, v.x);
    fold(hash, v.y);
    fold(hash, v.z);
}

void fold(std::size_t& hash, const fw::Quatf& q) {
    fold(hash, q.x);
    fold(hash, q.y);
    fold(hash, q.z);
    fold(hash, q.w);
}

// btScalar is a float in the library the game links.
void fold(std::size_t& hash, const btVector3& v) {
    // The casts are exact because btScalar is a float.
    fold(hash, float(v.x()));
    fold(hash, float(v.y()));
    fold(hash, float(v.z()));
}

void foldObject(std::size_t& hash, const vor::ObjectData& object) {
    // Both the object's own pose and its body's transform are folded, so a change in either
    // changes the hash.
    fold(hash, object.position);
    fold(hash, object.rotation);
    const btRigidBody* body = object.physicsBody->rigidBody;
    const btTransform& t = body->getWorldTransform();
    fold(hash, t.getOrigin());
    const btQuaternion r = t.getRotation();
    // The rotation is folded as x, y, z, then w, reusing the vector and float overloads.
    fold(hash, btVector3(r.x(), r.y(), r.z()));
    fold(hash, float(r.w()));
    fold(hash, body->getLinearVelocity());
    fold(hash, body->getAngularVelocity());
    fold(hash, std::uint64_t(body->getActivationState()));
}

} // namespace

void foldGameState(std::size_t& hash, const DrivenGame& game) {
    const vor::World& w = *vor::world;
    fold(hash, std::uint64_t(w.state));
    fold(hash, w.titleTime);
    fold(hash, w.readyTime);
    fold(hash, w.playTime);
    fold(hash, w.winTime);
    // startAllowed goes in bit 1 and startRequested in bit 0, so allowed but not requested folds
    // 2.
    fold(hash, std::uint64_t(w.startAllowed) << 1 | std::uint64_t(w.startRequested));
    fold(hash, w.musicClock);
    fold(hash, w.cameraDistance);
    fold(hash, w.camera.getEyePoint());
    fold(hash, std::uint64_t(w.players.size()));
    for (const vor::Player* p : w.players) {
        // Bits: alive 4, thrusting 2, deathPending 1; a live ship with thrust on and no pending
        // death folds 6.
        fold(hash, std::uint64_t(p->alive) << 2 | std::uint64_t(p->thrusting) << 1 |
                       std::uint64_t(p->deathPending));
        fold(hash, std::uint64_t(p->wins));
        fold(hash, p->thrustTime);
        fold(hash, p->renderData->elapsed);
        // firstFrame fills the high 32 bits and lastFrame the low 32, taken as unsigned so it
        // cannot spill into the high half.
        fold(hash, std::uint64_t(p->renderData->firstFrame) << 32 |
                       std::uint32_t(p->renderData->lastFrame));
        foldObject(hash, *p);
        for (const vor::Bullet* b : p->bullets) {
            fold(hash, std::uint64_t(b->active) << 1 | std::uint64_t(b->parkPending));
            foldObject(hash, *b);
        }
    }
    for (const vor::Input* in : vor::playerInputs) {
        // An empty slot folds 0; a filled slot always sets bit 4 (16), so a slot with nothing held
        // differs from no slot.
        fold(hash, in ? std::uint64_t(1) << 4 | std::uint64_t(in->shootHeld) << 3 |
                            std::uint64_t(in->thrustHeld) << 2 | std::uint64_t(in->turnLeft) << 1 |
                            std::uint64_t(in->turnRight)
                      : 0);
    }
    fold(hash, std::uint64_t(vor::pad_device_count));
    // soundStarts is a std::map, so ids are folded in ascending order on every run.
    for (const auto& [id, starts] : game.soundStarts()) {
        fold(hash, std::uint64_t(id));
        fold(hash, std::uint64_t(starts));
    }
}

} // namespace testing_support
