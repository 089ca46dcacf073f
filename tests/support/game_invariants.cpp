// game_invariants.cpp -- body counts, pellet states and finite values of a running game.
#include "support/game_invariants.h"

#include "objects/bullet.h"
#include "objects/physics_body.h"
#include "objects/physics_world.h"
#include "objects/player.h"
#include "render/stats_overlay.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace testing_support {

namespace {

// The four wall bodies are counted once per world, whatever the number of players.
constexpr int kWalls = 4;
// Each player owns its ship's body and one body per pellet; with kPelletsPerPlayer at 100 that is
// 101, so two players need 4 + 202 = 206 bodies.
constexpr int kBodiesPerPlayer = 1 + vor::kPelletsPerPlayer;

// A rectangle in the x-y plane with inclusive edges; z is not tested, so height never puts a point
// outside.
struct Bounds {
    float minX = 0, maxX = 0, minY = 0, maxY = 0; // arena units
    bool contains(const fw::Vec3f& p) const {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
};

// The outer faces of the walls: whatever is beyond them has gone through one.
Bounds outerWallFaces() {
    // Starts at zero, but the first wall with a body replaces these values outright, so the origin
    // does not widen the union; with no wall body the result stays the single point at the origin.
    Bounds b;
    bool first = true;
    for (const vor::ObjectData* wall : vor::world->walls) {
        if (!wall->physicsBody)
            continue;
        btVector3 lo, hi;
        // getAabb gives the world-space box of the wall's body, and the union of these boxes
        // reaches the walls' outer faces.
        wall->physicsBody->rigidBody->getAabb(lo, hi);
        if (first) {
            // Aggregate order is minX, maxX, minY, maxY, matching the fields.
            b = {lo.x(), hi.x(), lo.y(), hi.y()};
            first = false;
        } else {
            b.minX = std::min(b.minX, float(lo.x()));
            b.maxX = std::max(b.maxX, float(hi.x()));
            b.minY = std::min(b.minY, float(lo.y()));
            b.maxY = std::max(b.maxY, float(hi.y()));
        }
    }
    return b;
}

// Any NaN or infinite component makes the value not finite.
bool finite(const fw::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const fw::Quatf& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Only for the fault lines below, printing a vector as "(x, y, z)".
std::ostream& operator<<(std::ostream& os, const fw::Vec3f& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// Players are numbered from 1 and pellets from 0: pelletName(0, 5) gives "player 1 pellet 5".
std::string pelletName(std::size_t player, std::size_t pellet) {
    return "player " + std::to_string(player + 1) + " pellet " + std::to_string(pellet);
}

// Where a body really is, which a parked pellet's object does not update.
fw::Vec3f bodyPosition(const vor::ObjectData* object) {
    // Reads the rigid body's centre of mass, not the object's position.
    const btVector3& o = object->physicsBody->rigidBody->getCenterOfMassPosition();
    return fw::Vec3f(o.x(), o.y(), o.z());
}

// Exact comparison: a coordinate off by one ulp from 0, 0 or kParkZ does not count as parked.
bool atParkSpot(const fw::Vec3f& p) {
    return p.x == 0 && p.y == 0 && p.z == vor::kParkZ;
}

} // namespace

// One line covers both counts when either the overlay or the physics world disagrees with the
// expected number.
void checkBodyCount(std::vector<std::string>& faults) {
    const int players = static_cast<int>(vor::world->players.size());
    const int expected = kWalls + kBodiesPerPlayer * players;
    // This counts every collision object in the world, so any extra object, not just a lost or
    // doubled body, shows as a difference.
    const int inWorld = vor::dynamicsWorld->getNumCollisionObjects();
    if (vor::statsOverlay->rigidBodies != expected || inWorld != expected) {
        std::ostringstream os;
        os << players << " players need " << expected << " bodies; the overlay counts "
           << vor::statsOverlay->rigidBodies << " and the physics world holds " << inWorld;
        faults.push_back(os.str());
    }
}

void checkPellets(std::vector<std::string>& faults) {
    // The arena comes from the walls as they stand at this call.
    const Bounds arena = outerWallFaces();
    const auto& players = vor::world->players;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const vor::Player* player = players[i];
        // A fast ship can end a substep deep in a wall or past it; its wall contact has been
        // recorded then, and its next update carries out the death.
        if (player->alive && !player->deathPending && !arena.contains(player->position)) {
            const btVector3& v = player->physicsBody->rigidBody->getLinearVelocity();
            std::ostringstream os;
            os << "player " << i + 1 << " is alive outside the walls at " << player->position
               << " with no wall contact, velocity (" << v.x() << ", " << v.y() << ")";
            faults.push_back(os.str());
        }
        if (player->bullets.size() != static_cast<std::size_t>(vor::kPelletsPerPlayer)) {
            faults.push_back("player " + std::to_string(i + 1) + " has " +
                             std::to_string(player->bullets.size()) + " pellets");
            // With the wrong number of pellets, that player's pellets are not examined one by one.
            continue;
        }
        for (std::size_t k = 0; k < player->bullets.size(); ++k) {
            const vor::Bullet* pellet = player->bullets[k];
            // A pellet without a body is reported and skipped, so bodyPosition below is only
            // reached with a body present.
            if (!pellet->physicsBody || !pellet->physicsBody->rigidBody->isInWorld()) {
                faults.push_back(pelletName(i, k) + " has no body in the physics world");
                continue;
            }
            // Not active with a park request is a hit pellet waiting for its next update.
            if (pellet->active) {
                // An active pellet is checked only by its object position against the arena.
                if (!arena.contains(pellet->position)) {
                    std::ostringstream os;
                    os << pelletName(i, k) << " flies outside the walls at " << pellet->position;
                    faults.push_back(os.str());
                }
            } else if (!pellet->parkPending) {
                const fw::Vec3f body = bodyPosition(pellet);
                if (!atParkSpot(pellet->position) || !atParkSpot(body)) {
                    std::ostringstream os;
                    os << pelletName(i, k) << " is neither in flight nor parked: object at "
                       << pellet->position << ", body at " << body;
                    faults.push_back(os.str());
                }
            }
        }
    }
}

void checkFinite(std::vector<std::string>& faults) {
    if (!std::isfinite(vor::world->cameraDistance))
        faults.push_back("camera distance " + std::to_string(vor::world->cameraDistance));
    // pellet < 0 names the ship itself.
    const auto check = [&faults](const vor::ObjectData* object, std::size_t player, int pellet) {
        const btRigidBody* body = object->physicsBody->rigidBody;
        // All five values must be finite, but the fault line prints only position and rotation.
        if (finite(object->position) && finite(object->rotation) &&
            finite(body->getLinearVelocity()) && finite(body->getAngularVelocity()) &&
            finite(body->getCenterOfMassPosition()))
            return;
        std::ostringstream os;
        os << (pellet < 0 ? "player " + std::to_string(player + 1)
                          : pelletName(player, static_cast<std::size_t>(pellet)))
           << " has a value that is not finite: position " << object->position << ", rotation ("
           << object->rotation.x << ", " << object->rotation.y << ", " << object->rotation.z << ", "
           << object->rotation.w << ")";
        faults.push_back(os.str());
    };
    const auto& players = vor::world->players;
    for (std::size_t i = 0; i < players.size(); ++i) {
        // The ship is checked with -1, then each pellet by its index, for however many pellets the
        // player holds.
        check(players[i], i, -1);
        for (std::size_t k = 0; k < players[i]->bullets.size(); ++k)
            check(players[i]->bullets[k], i, static_cast<int>(k));
    }
}

} // namespace testing_support
