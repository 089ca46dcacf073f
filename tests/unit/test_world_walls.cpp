// Ships and pellets at the arena walls with the real physics: a ship at any speed dies at the wall
// it flies into, pellets at launch speeds hit the walls, and pellets beyond the walls return to
// their pool.
#include "support/world_fixture.h"

#include "objects/bullet.h"
#include "objects/facing.h"
#include "objects/physics_body.h"
#include "objects/sound.h"

#include <cmath>
#include <set>
#include <string>

namespace {

using world_test::WorldTest;

// At 1280 by 720 the arena is 40 by 22.5 and its walls are 1 thick, centred on its edges.
constexpr float kInnerX = 19.5f;  // inner faces of the side walls
constexpr float kInnerY = 10.75f; // inner faces of the bottom and top walls
constexpr float kShipRadius = 0.25f;
// How far a ship's body may reach into a wall in the step before its death: the contact that
// kills it comes one substep after the touch. Clean runs at every speed below reach at most 0.054;
// a sweep that starts too late lets the body in by most of its radius.
constexpr float kMostOverlap = 0.08f;
enum WallIndex { BOTTOM = 0, TOP = 1, LEFT = 2, RIGHT = 3 }; // order of World::walls

// Facings of a player (glm takes w first).
const fw::Quatf kFacingUp(1, 0, 0, 0);
const fw::Quatf kFacingDown(0, 0, 0, 1);
const fw::Quatf kFacingRight(0.70710677f, 0, 0, -0.70710677f);
const fw::Quatf kFacingLeft(0.70710677f, 0, 0, 0.70710677f);

struct Touch {
    const vor::ObjectData* a;
    const vor::ObjectData* b;
};
std::vector<Touch> touches; // every contact the game's callback was given, in order

const vor::ObjectData* ownerOf(void* body) {
    return static_cast<const vor::ObjectData*>(
        static_cast<btCollisionObject*>(body)->getUserPointer());
}

// Sees every contact on its way to the game's own callback.
bool recordTouch(btManifoldPoint& point, void* body0, void* body1) {
    touches.push_back({ownerOf(body0), ownerOf(body1)});
    return vor::onContactProcessed(point, body0, body1);
}

class ArenaWalls : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        touches.clear();
        gContactProcessedCallback = recordTouch;
    }
    void TearDown() override {
        gContactProcessedCallback = vor::onContactProcessed;
        WorldTest::TearDown();
    }

    // The walls (indices into World::walls) that the game was told `o` touched.
    std::set<int> wallsTouchedBy(const vor::ObjectData* o) const {
        std::set<int> hit;
        for (const Touch& t : touches) {
            const vor::ObjectData* other = t.a == o ? t.b : t.b == o ? t.a : nullptr;
            for (std::size_t i = 0; i < w->walls.size(); ++i)
                if (other == w->walls[i])
                    hit.insert(static_cast<int>(i));
        }
        return hit;
    }

    // `ship` moved to `at` in the arena plane, at rest, facing `facing`.
    void place(vor::Player* ship, const fw::Vec3f& at, const fw::Quatf& facing) {
        ship->rotation = facing;
        ship->setPosition(at.x, at.y, ship->spawnPosition.z);
    }

    // Launches pellet `i` of `owner` as a shot would, from `at` with `velocity`.
    static void launch(vor::Player* owner, int i, const fw::Vec3f& at, const btVector3& velocity) {
        vor::Bullet* pellet = owner->bullets[i];
        pellet->setPosition(at.x, at.y, at.z);
        pellet->active = true;
        btRigidBody* body = pellet->physicsBody->rigidBody;
        vor::lockToArenaPlane(body);
        body->setLinearVelocity(velocity);
    }

    static bool parked(const vor::Bullet* b) {
        return !b->active && !b->parkPending && b->position == fw::Vec3f(0, 0, vor::kParkZ);
    }
};

// Recoil has no limit, so every speed is one the game can produce. Each ship starts at the centre
// and must touch the wall it flies at (or, into the corner, one or both of its walls), die there
// once through the contact callback, and its body must never pass an inner face on the way.
TEST_F(ArenaWalls, AShipAtAnySpeedDiesOnceAtTheWallItFliesInto) {
    struct Direction {
        const char* name;
        btVector3 toward; // a unit vector
        std::set<int> walls;
    };
    const btVector3 corner =
        btVector3(kInnerX - kShipRadius, kInnerY - kShipRadius, 0).normalized();
    const Direction directions[] = {
        {"right", {1, 0, 0}, {RIGHT}},
        {"left", {-1, 0, 0}, {LEFT}},
        {"up", {0, 1, 0}, {TOP}},
        {"down", {0, -1, 0}, {BOTTOM}},
        {"upper right corner", corner, {TOP, RIGHT}},
    };
    // Arena units per second, every one past the sweep's threshold (a radius per 16 ms substep is
    // about 16): a few radii per substep, where only a sweep that starts in time keeps the body
    // out, up to far past a wall's thickness per substep.
    const float speeds[] = {20, 40, 60, 150, 1500, 10000};

    for (const Direction& d : directions) {
        for (const float speed : speeds) {
            const std::string name = std::string(d.name) + " at " + std::to_string(int(speed));
            startPlaying();
            vor::Player* ship = w->players[0];
            w->players[1]->wins = 0;
            place(ship, fw::Vec3f(0, 0, 0), kFacingUp);
            ship->physicsBody->rigidBody->setLinearVelocity(speed * d.toward);
            touches.clear();
            sounds.clear();

            // The body's place after each step: where the simulation has the ship. (Between two
            // substeps the place the game reads is that one carried forward at the ship's speed.)
            const btRigidBody* body = ship->physicsBody->rigidBody;
            btVector3 last = body->getCenterOfMassPosition();
            for (int i = 0; i < 4000 && ship->alive; ++i) {
                step();
                if (!ship->alive)
                    break;
                last = body->getCenterOfMassPosition();
                ASSERT_LE(std::fabs(last.x()) + kShipRadius, kInnerX + kMostOverlap)
                    << name << ": into the wall, step " << i;
                ASSERT_LE(std::fabs(last.y()) + kShipRadius, kInnerY + kMostOverlap)
                    << name << ": into the wall, step " << i;
            }
            ASSERT_FALSE(ship->alive) << name << ": never died";

            const std::set<int> hit = wallsTouchedBy(ship);
            EXPECT_FALSE(hit.empty()) << name << ": died without a wall contact";
            for (int wall : hit)
                EXPECT_EQ(d.walls.count(wall), 1u) << name << ": touched wall " << wall;
            // Its last place in the arena is against the wall: within a ship's radius of the face.
            if (d.toward.x() != 0) {
                EXPECT_GE(std::fabs(last.x()), kInnerX - kShipRadius - 0.01f) << name;
            }
            if (d.toward.y() != 0) {
                EXPECT_GE(std::fabs(last.y()), kInnerY - kShipRadius - 0.01f) << name;
            }
            EXPECT_EQ(w->state, vor::P2_WINS) << name;
            EXPECT_EQ(w->players[1]->wins, 1) << name;
            step(100);
            EXPECT_EQ(count(vor::kDeathSound.id), 1) << name;
            EXPECT_FLOAT_EQ(ship->position.z, ship->spawnPosition.z + 1000) << name;
        }
    }
}

// Pellets keep the discrete contacts: at the slowest and the fastest speed a shot gives, flying at
// any wall from the centre, each stays in flight until it touches that wall, which it hits with
// the wall-hit sound, and it is parked.
TEST_F(ArenaWalls, PelletsAtLaunchSpeedsFlyOnUntilTheyHitTheWall) {
    struct Direction {
        const char* name;
        btVector3 toward;
        int wall;
    } directions[] = {
        {"right", {1, 0, 0}, RIGHT},
        {"left", {-1, 0, 0}, LEFT},
        {"up", {0, 1, 0}, TOP},
        {"down", {0, -1, 0}, BOTTOM},
    };
    // 10 times the shortest and the longest direction a shot draws.
    const float speeds[] = {8.0f, 10 * std::sqrt(1.19998f * 1.19998f + 0.2f * 0.2f)};
    startPlaying();
    vor::Player* owner = w->players[0];
    // The shooters out of every pellet's way.
    place(owner, fw::Vec3f(-10, -6, 0), kFacingUp);
    place(w->players[1], fw::Vec3f(10, 6, 0), kFacingUp);
    for (const Direction& d : directions) {
        for (const float speed : speeds) {
            const std::string name = std::string(d.name) + " at " + std::to_string(speed);
            launch(owner, 0, fw::Vec3f(0, 0, 0), speed * d.toward);
            const vor::Bullet* pellet = owner->bullets[0];
            touches.clear();
            sounds.clear();
            int steps = 0;
            for (; steps < 4000 && pellet->active; ++steps)
                step();
            ASSERT_FALSE(pellet->active) << name << ": still in flight";
            EXPECT_EQ(wallsTouchedBy(pellet), std::set<int>{d.wall}) << name;
            EXPECT_GE(count(vor::kWallHitSound.id), 1) << name;
            // In flight for the whole way to the inner face: it can have flown no farther than
            // its speed times the time it was in flight.
            const float way = (d.toward.x() != 0 ? kInnerX : kInnerY) - 0.1f;
            EXPECT_GE(steps * 0.001f * speed, way - 0.01f) << name;
            step();
            EXPECT_TRUE(parked(pellet)) << name;
        }
    }
}

// A pellet beyond the walls that does not fly back can touch nothing ever again: it returns to the
// pool as after a wall hit, without the sound, whether its ship is out there or its muzzle is
// past the wall while a wall death is pending. One flying back still hits the wall, sound and all.
TEST_F(ArenaWalls, PelletsThatCanHitNothingMoreReturnToThePool) {
    struct Case {
        const char* name;
        fw::Vec3f at;
        fw::Quatf facing;
        bool deathPending;
        int shots;         // each from `at`, at rest
        bool gravity;      // the World's gravity option
        bool wallHitSound; // expected
    } cases[] = {
        {"outside the right wall, facing away", {25, 0, 0}, kFacingRight, false, 10, false, false},
        {"outside the top wall, facing away", {0, 14, 0}, kFacingUp, false, 10, false, false},
        {"outside the left wall, facing along it",
         {-30, 0, 0},
         kFacingDown,
         false,
         10,
         false,
         false},
        {"dying in the right wall, muzzle beyond it",
         {20.2f, 0, 0},
         kFacingRight,
         true,
         1,
         false,
         false},
        {"dying in the bottom wall, muzzle beyond it",
         {0, -11.5f, 0},
         kFacingDown,
         true,
         1,
         false,
         false},
        // Still able to hit a wall: kept in flight until they do.
        {"outside the right wall, facing the arena",
         {22, 0, 0},
         kFacingLeft,
         false,
         1,
         false,
         true},
        {"outside the top wall, facing away, gravity on",
         {0, 14, 0},
         kFacingUp,
         false,
         1,
         true,
         true},
    };
    for (const Case& c : cases) {
        vor::setGravity(c.gravity);
        startPlaying();
        vor::Player* ship = w->players[0];
        for (int s = 0; s < c.shots; ++s) {
            place(ship, c.at, c.facing);
            ship->deathPending = c.deathPending;
            ship->shoot();
            step(20);
        }
        sounds.clear();
        step(3000);
        const int fired = 10 * c.shots;
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(parked(ship->bullets[i])) << c.name << ": pellet " << i;
        EXPECT_EQ(count(vor::kWallHitSound.id) > 0, c.wallHitSound)
            << c.name << ", " << fired << " fired";

        // The whole pool is there again, in its order: the next shot takes entries 0 to 9.
        startPlaying();
        ship->shoot();
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(ship->bullets[i]->active, i < 10) << c.name << ": pellet " << i;
        vor::setGravity(false);
        // Parked again, out of the next case's way.
        for (vor::Bullet* b : ship->bullets) {
            b->active = false;
            b->setPosition(0, 0, vor::kParkZ);
        }
    }
}

} // namespace
