// Players: construction with the pellet pool, the thrust animation, respawn, firing with its
// spread and recoil, and the reactions to pellets and walls, with the real physics world.
#include "named_assets.h"
#include "objects/bullet.h"
#include "objects/facing.h"
#include "objects/object_data.h"
#include "objects/physics_body.h"
#include "objects/physics_world.h"
#include "objects/player.h"
#include "objects/sound.h"
#include "platform/draw/gl.h"
#include "platform/process/resources.h"
#include "render/render_data.h"
#include "render/sprite_sheet.h"
#include "render/stats_overlay.h"
#include "support/gl_test_context.h"
#include "support/object_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using testing_support::HeardSound;
using testing_support::ObjectFixture;

// Quaternions are given w first: the identity is (1, 0, 0, 0), a quarter turn about +Z has w = z =
// sin 45° and turns the +Y facing to -X, and the half turn has w = 0, z = 1.
const fw::Quatf kIdentity(1, 0, 0, 0);
const fw::Quatf kQuarterTurn(0.70710677f, 0, 0, 0.70710677f); // about +Z
const fw::Quatf kHalfTurn(0, 0, 0, 1);
const HeardSound kThrustSound = testing_support::heard(vor::kThrustSound);
const HeardSound kShotSound = testing_support::heard(vor::kShotSound);
const HeardSound kDeathSound = testing_support::heard(vor::kDeathSound);

// The linear velocity of an object's rigid body, where shots, recoils and hits leave their pushes.
btVector3 velocityOf(const vor::ObjectData& o) {
    return o.physicsBody->rigidBody->getLinearVelocity();
}

// Component-wise comparison within 1e-4, for vectors rebuilt through rotations where exact
// equality cannot be expected.
void expectNear(const btVector3& actual, const btVector3& expected, const std::string& why) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4f) << why;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4f) << why;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-4f) << why;
}

// The draws rand() will give after srand(seed), without disturbing the sequence afterwards.
std::vector<int> drawsAfterSeed(unsigned seed, int n) {
    // Seeding again after reading leaves rand() as it was right after srand(seed), so the code
    // under test gets the same numbers in the same order: its k-th draw equals draws[k], counting
    // from 0.
    std::srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < n; ++i)
        draws.push_back(std::rand());
    std::srand(seed);
    return draws;
}

// A player at (2, 3) over the game's player sheet, in a physics world of its own. The sheet
// needs a GL context for its texture.
class PlayerTest : public testing_support::GlContextSuite<64, 64> {
protected:
    // A fresh sheet for each test, loaded from the embedded player image, and released again in
    // TearDown.
    void SetUp() override {
        sheet_ = std::make_unique<vor::SpriteSheet>(fw::loadEmbeddedResource(assets::kPlayerPng));
    }
    void TearDown() override { sheet_.reset(); }

    // Made as the World makes its players.
    std::unique_ptr<vor::Player> makePlayer(const fw::Quatf& rotation = kIdentity,
                                            const fw::Vec3f& position = fw::Vec3f(2, 3, 0)) {
        // The maker takes the sheet, the embedded square mesh, the position and the rotation; the
        // player keeps the position and rotation as its spawn place.
        return std::unique_ptr<vor::Player>(vor::makePlayer(
            sheet_.get(), fw::loadEmbeddedResource(assets::kSquareObj), position, rotation));
    }
    static void expectFrames(const vor::Player& p, int first, int last, const std::string& why) {
        EXPECT_EQ(p.renderData->firstFrame, first) << why;
        EXPECT_EQ(p.renderData->lastFrame, last) << why;
    }

    // Declared before sheet_, so the sheet is destroyed first; the fixture holds the recorded
    // sounds and the physics stepping used below.
    ObjectFixture fixture_;
    std::unique_ptr<vor::SpriteSheet> sheet_;
};

TEST_F(PlayerTest, ANewPlayerHasAHundredParkedPelletsInTheWorld) {
    const auto player = makePlayer(kQuarterTurn);
    EXPECT_TRUE(player->alive);
    EXPECT_FALSE(player->thrusting);
    EXPECT_FALSE(player->deathPending);
    EXPECT_EQ(player->thrustTime, 0.0f);
    EXPECT_EQ(player->wins, 0);
    EXPECT_EQ(player->shotsPerBurst, 10);
    EXPECT_EQ(player->baseFrame, 32);
    EXPECT_EQ(player->spawnPosition, fw::Vec3f(2, 3, 0));
    EXPECT_EQ(player->spawnRotation, kQuarterTurn);
    // The player's own body was counted by its maker, each pellet's by the constructor.
    EXPECT_EQ(vor::statsOverlay->rigidBodies, 101);
    // 101 collision objects: the player's body and one for each of the 100 pellets, all in the
    // world from the start.
    EXPECT_EQ(vor::dynamicsWorld->getNumCollisionObjects(), 101);
    EXPECT_EQ(vor::dynamicsWorld->getCollisionObjectArray()[0], player->physicsBody->rigidBody)
        << "the player's body enters the world before its pellets'";

    ASSERT_EQ(player->bullets.size(), 100u);
    for (std::size_t i = 0; i < player->bullets.size(); ++i) {
        const vor::Bullet* b = player->bullets[i];
        const std::string why = "pellet " + std::to_string(i);
        ASSERT_FALSE(b->active) << why;
        ASSERT_FALSE(b->parkPending) << why;
        // A parked pellet waits inactive at (0, 0, kParkZ) with its body still in the world; it
        // has no sheet or texture and is drawn red with an outline.
        ASSERT_EQ(b->position, fw::Vec3f(0, 0, vor::kParkZ)) << why;
        ASSERT_EQ(b->rotation, kIdentity) << why;
        ASSERT_EQ(b->scale, fw::Vec3f(0.2f)) << why;
        const btRigidBody* rb = b->physicsBody->rigidBody;
        ASSERT_TRUE(rb->isInWorld()) << why;
        ASSERT_EQ(rb->getCenterOfMassPosition(), btVector3(0, 0, vor::kParkZ)) << why;
        ASSERT_EQ(b->physicsBody->mass, 100.0f) << why;
        ASSERT_EQ(b->physicsBody->collisionGroup, vor::PROJECTILE_GROUP) << why;
        ASSERT_EQ(b->physicsBody->collisionMask, vor::kProjectileMask) << why;
        ASSERT_EQ(static_cast<const btSphereShape*>(b->physicsBody->shape)->getRadius(), 0.1f)
            << why;
        ASSERT_EQ(b->renderData->sheet, nullptr) << why;
        ASSERT_EQ(b->renderData->outline, 0.2f) << why;
        ASSERT_EQ(b->renderData->color.r, 1.0f) << why;
        ASSERT_EQ(b->renderData->color.g, 0.0f) << why;
        ASSERT_FALSE(b->renderData->texture) << why;
    }
}

TEST_F(PlayerTest, DestroyingAPlayerTakesOutItsHundredAndOneBodiesAndItsMeshes) {
    // The counters start from nonzero values, so destruction must subtract exactly what
    // construction added rather than set them to zero.
    vor::statsOverlay->rigidBodies = 7;
    vor::statsOverlay->vertexCount = 70;
    vor::statsOverlay->triangleCount = 700;
    auto player = makePlayer();
    EXPECT_EQ(vor::statsOverlay->rigidBodies, 7 + 101);
    const int sphere = static_cast<int>(player->bullets[0]->renderData->mesh.getNumVertices());
    const int square = static_cast<int>(player->renderData->mesh.getNumVertices());
    // One square mesh for the player and one sphere mesh for each of its 100 pellets.
    EXPECT_EQ(vor::statsOverlay->vertexCount, 70 + square + 100 * sphere);
    player.reset();
    EXPECT_EQ(vor::statsOverlay->rigidBodies, 7);
    EXPECT_EQ(vor::statsOverlay->vertexCount, 70);
    EXPECT_EQ(vor::statsOverlay->triangleCount, 700);
    EXPECT_EQ(vor::dynamicsWorld->getNumCollisionObjects(), 0);
    // The counters are shared by all tests, so they are put back to zero.
    vor::statsOverlay->rigidBodies = 0;
    vor::statsOverlay->vertexCount = 0;
    vor::statsOverlay->triangleCount = 0;
}

TEST_F(PlayerTest, HeldThrustSwitchesToTheSecondRowInThe401stUpdateAndNeverAgain) {
    const auto player = makePlayer();
    player->startThrust();
    EXPECT_EQ(fixture_.sounds, std::vector<HeardSound>{kThrustSound});
    EXPECT_TRUE(player->thrusting);
    EXPECT_EQ(player->renderData->elapsed, 0.0f);
    expectFrames(*player, 32, 39, "at startThrust");
    // At 1 ms per update the first row, frames 32 to 39, lasts through update 400; the 401st
    // brings the thrust clock to the switch and selects the second row, 40 to 47, which then stays
    // for the rest of the 6 s.
    for (int i = 1; i <= 400; ++i) {
        player->update(0.001f);
        ASSERT_EQ(player->renderData->firstFrame, 32) << "update " << i;
    }
    player->update(0.001f);
    expectFrames(*player, 40, 47, "update 401");
    for (int i = 402; i <= 6000; ++i) {
        player->update(0.001f);
        ASSERT_EQ(player->renderData->firstFrame, 40) << "update " << i;
    }
    EXPECT_NEAR(player->thrustTime, 6.0f, 0.01f);
    // Holding thrust plays its sound only once, at startThrust.
    EXPECT_EQ(fixture_.sounds.size(), 1u);
}

TEST_F(PlayerTest, ReleasedThrustRestsAtOnceAndTheNextThrustStartsOver) {
    const auto player = makePlayer();
    player->startThrust();
    for (int i = 0; i < 300; ++i)
        player->update(0.001f);
    // A nonzero animation time, so stopThrust is seen to reset it.
    player->renderData->elapsed = 0.2f;
    player->stopThrust();
    expectFrames(*player, 32, 32, "after stopThrust");
    EXPECT_EQ(player->renderData->elapsed, 0.0f);
    EXPECT_EQ(player->thrustTime, 0.0f);
    EXPECT_FALSE(player->thrusting);
    for (int i = 0; i < 1000; ++i)
        player->update(0.001f);
    EXPECT_EQ(player->thrustTime, 0.0f) << "the clock runs only while thrusting";
    expectFrames(*player, 32, 32, "resting");

    player->startThrust();
    for (int i = 0; i < 400; ++i)
        player->update(0.001f);
    expectFrames(*player, 32, 39, "400 updates into the second thrust");
    player->update(0.001f);
    expectFrames(*player, 40, 47, "401 updates into the second thrust");
    // Pressed again while on: the sound and the first row once more.
    player->startThrust();
    expectFrames(*player, 32, 39, "startThrust while thrusting");
    // Three sounds: one for each startThrust, the one made while already thrusting included.
    EXPECT_EQ(fixture_.sounds, (std::vector<HeardSound>{kThrustSound, kThrustSound, kThrustSound}));
}

TEST_F(PlayerTest, RespawnBringsThePlayerBackAtRestButLeavesItsFrames) {
    const auto player = makePlayer(kQuarterTurn);
    btRigidBody* rb = player->physicsBody->rigidBody;
    player->startThrust();
    for (int i = 0; i < 450; ++i)
        player->update(0.001f);
    // The body is moved, set moving and spinning and stepped, so before respawn it is really
    // elsewhere; the 450 updates of thrust have already put the sprite on the second row.
    teleportBody(player->physicsBody, btVector3(-4, 1, 0), btQuaternion(0, 0, 0, 1));
    rb->setLinearVelocity(btVector3(3, 4, 0));
    rb->setAngularVelocity(btVector3(0, 0, 5));
    ObjectFixture::stepPhysics(vor::kStepsPerSubstep);
    player->update(0.001f);
    player->alive = false;
    player->wins = 2;

    // respawn must stop thrust, revive the player, keep its wins, put the body back at the spawn
    // place and rotation at rest, and keep its plane constraints and damping.
    player->respawn();
    EXPECT_FALSE(player->thrusting);
    EXPECT_EQ(player->thrustTime, 0.0f);
    EXPECT_TRUE(player->alive);
    EXPECT_EQ(player->wins, 2);
    expectFrames(*player, 40, 47, "frames stay until the next thrust change");
    EXPECT_EQ(player->position, fw::Vec3f(2, 3, 0));
    EXPECT_EQ(player->rotation, kQuarterTurn);
    EXPECT_EQ(rb->getLinearVelocity(), btVector3(0, 0, 0));
    EXPECT_EQ(rb->getAngularVelocity(), btVector3(0, 0, 0));
    EXPECT_EQ(rb->getLinearFactor(), btVector3(1, 1, 0));
    EXPECT_EQ(rb->getAngularFactor(), btVector3(0, 0, 1));
    EXPECT_EQ(rb->getLinearDamping(), 0.2f);
    EXPECT_EQ(rb->getAngularDamping(), 0.0f);
    // The update after respawn reads the body back, so it has to be at the spawn place as well.
    player->update(0.001f);
    EXPECT_EQ(player->position, fw::Vec3f(2, 3, 0)) << "the body is at the spawn place too";
    EXPECT_NEAR(player->rotation.z, kQuarterTurn.z, 1e-6f);
    EXPECT_NEAR(player->rotation.w, kQuarterTurn.w, 1e-6f);
}

TEST_F(PlayerTest, APlayerDrawsItsPelletsInFlightOnly) {
    const auto player = makePlayer();
    // A wall far off to the left, only there for the pellet to collide with.
    vor::ObjectData wall(
        nullptr, testing_support::boxBody(btVector3(1, 1, 1), 0, vor::WALL_GROUP, vor::kWallMask),
        fw::Vec3f(-20, 0, 0), kIdentity, fw::Vec3f(1, 1, 1));
    // Two pellets at (10, 10) and (10.3, 10), far from the sprite: one in flight, one parked
    // there (as a parked pellet never is, to show that it is its flag that hides it).
    vor::Bullet* flying = player->bullets[0];
    vor::Bullet* parked = player->bullets[1];
    flying->setPosition(10, 10, 0);
    parked->setPosition(10.3f, 10, 0);
    flying->active = true;
    // The camera over them, 0.01 units per pixel, in the frame's 3-D state.
    glViewport(0, 0, 64, 64);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(10 - 0.32, 10 + 0.32, 10 - 0.32, 10 + 0.32, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The view is 0.64 units wide over 64 pixels and centered on (10, 10), so pixel (32, 31)
    // covers about (10.005, 9.995), on the pellet in flight, and pixel 62 of that row covers x ≈
    // 10.305, on the parked one.
    const auto drawAndProbe = [&] {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        player->draw();
        return std::make_pair(pixel(32, 31), pixel(62, 31));
    };
    auto [atFlying, atParked] = drawAndProbe();
    EXPECT_EQ(testing_support::red(atFlying), 255) << "the pellet in flight shows red";
    EXPECT_EQ(testing_support::blue(atFlying), 0);
    EXPECT_EQ(testing_support::blue(atParked), 255) << "an inactive pellet is not drawn";

    flying->collide(&wall); // hit in a substep: gone from the very next frame
    std::tie(atFlying, atParked) = drawAndProbe();
    EXPECT_EQ(testing_support::blue(atFlying), 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(PelletDirection, TwoDrawsGiveTheForwardAndTheSidewaysSpread) {
    // The first draw makes the forward part and the second the sideways part, each (draw % 20000 -
    // 10000) / 50000, with 1 added forward: (20000, 30000) gives side (10000 - 10000) / 50000 = 0
    // and forward (0 - 10000) / 50000 + 1 = 0.8. Sideways thus runs from -0.2 to 0.19998 and
    // forward from 0.8 to 1.19998.
    struct Case {
        int first, second;
        float side, forward;
    } cases[] = {
        {10000, 10000, 0.0f, 1.0f},
        {0, 0, -0.2f, 0.8f},
        {19999, 19999, float(9999 / 50000.0), float(9999 / 50000.0 + 1.0)},
        {20000, 30000, 0.0f, 0.8f}, // the remainder wraps at 20000
        {32767, 12767, float(2767 / 50000.0), float(2767 / 50000.0 + 1.0)},
    };
    for (const Case& c : cases) {
        const fw::Vec3f d = vor::pelletDirection(c.first, c.second);
        EXPECT_EQ(d, fw::Vec3f(c.side, c.forward, 0)) << c.first << ", " << c.second;
    }
    // First draw 19999 gives forward 9999 / 50000 + 1 = 1.19998, checked against a literal as
    // well.
    EXPECT_EQ(vor::pelletDirection(19999, 0).y, 1.19998f);
}

TEST(Facing, ARotationAboutZTurnsTheFacingInThePlane) {
    // w = -1 is the same rotation as the identity, and a w just above 1 from rounding must still
    // give +Y within 1e-6.
    struct Case {
        const char* name;
        fw::Quatf rotation;
        fw::Vec3f facing;
    } cases[] = {
        {"identity", kIdentity, {0, 1, 0}},
        {"quarter turn", kQuarterTurn, {-1, 0, 0}},
        {"half turn", kHalfTurn, {0, -1, 0}},
        {"three quarters", fw::Quatf(-0.70710677f, 0, 0, 0.70710677f), {1, 0, 0}},
        {"full turn, w = -1", fw::Quatf(-1, 0, 0, 0), {0, 1, 0}},
        {"w rounded above 1", fw::Quatf(1.0000001f, 0, 0, 0), {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const fw::Vec3f f = vor::facingOf(c.rotation);
        EXPECT_NEAR(f.x, c.facing.x, 1e-6f) << c.name;
        EXPECT_NEAR(f.y, c.facing.y, 1e-6f) << c.name;
        EXPECT_NEAR(f.z, c.facing.z, 1e-6f) << c.name;
    }
    EXPECT_EQ(vor::facingOf(kIdentity), fw::Vec3f(0, 1, 0)) << "exactly, with no rotation applied";
    // A quarter turn maps (x, y) to (-y, x): (0.1, 1.1) becomes (-1.1, 0.1).
    const fw::Vec3f turned = vor::turnedBy(kQuarterTurn, fw::Vec3f(0.1f, 1.1f, 0));
    EXPECT_NEAR(turned.x, -1.1f, 1e-6f);
    EXPECT_NEAR(turned.y, 0.1f, 1e-6f);
}

// The sounds the game plays by their meaning, against the resources given for each: a sound
// played for the wrong event would pass every behaviour test, which name it from the same table.
TEST(SoundTable, EachEventHasTheResourceGivenForIt) {
    const struct Case {
        const char* event;
        fw::AssetName sound;
        int id;
        const char* pathHint;
    } cases[] = {
        {"thrust", vor::kThrustSound, 162, "../resources/Explosion1.wav"},
        {"shot", vor::kShotSound, 163, "../resources/Explosion2.wav"},
        {"death", vor::kDeathSound, 164, "../resources/Explosion3.wav"},
        {"pellet hits a player", vor::kPlayerHitSound, 160, "../resources/Hit_Hurt1.wav"},
        {"pellet hits a wall", vor::kWallHitSound, 161, "../resources/Hit_Hurt2.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sound.id, c.id) << c.event;
        EXPECT_STREQ(c.sound.pathHint, c.pathHint) << c.event;
        EXPECT_STREQ(c.sound.type, "RZ_AUDIO") << c.event;
    }
}

TEST_F(PlayerTest, AShotLaunchesTenPelletsFromTheMuzzleWithTheSpreadOfTheDraws) {
    const auto player = makePlayer();
    // 21 draws: two for each of the ten pellets, and the one the next caller should get.
    const std::vector<int> draws = drawsAfterSeed(1234, 21);
    player->shoot();
    EXPECT_EQ(std::rand(), draws[20]) << "exactly two draws per launched pellet";
    EXPECT_EQ(fixture_.sounds, std::vector<HeardSound>{kShotSound});
    for (int i = 0; i < 100; ++i) {
        const vor::Bullet* b = player->bullets[i];
        const std::string why = "pellet " + std::to_string(i);
        if (i >= 10) {
            ASSERT_FALSE(b->active) << why;
            ASSERT_EQ(b->position, fw::Vec3f(0, 0, vor::kParkZ)) << why;
            continue;
        }
        EXPECT_TRUE(b->active) << why;
        // The muzzle is half a unit ahead of the player at (2, 3) facing +Y, so (2, 3.5); pellet i
        // flies at 10 times the direction from draws 2i and 2i + 1.
        EXPECT_EQ(b->position, fw::Vec3f(2, 3.5f, 0)) << why;
        const btRigidBody* rb = b->physicsBody->rigidBody;
        EXPECT_EQ(rb->getCenterOfMassPosition(), btVector3(2, 3.5f, 0)) << why;
        const fw::Vec3f d = vor::pelletDirection(draws[2 * i], draws[2 * i + 1]);
        EXPECT_EQ(rb->getLinearVelocity(), btVector3(10 * d.x, 10 * d.y, 0)) << why;
        EXPECT_EQ(rb->getLinearFactor(), btVector3(1, 1, 0)) << why;
        EXPECT_EQ(rb->getAngularFactor(), btVector3(0, 0, 1)) << why;
    }
    // The player started at rest, so after one shot it moves at 10 against its facing.
    EXPECT_EQ(velocityOf(*player), btVector3(0, -10, 0)) << "the recoil";
}

TEST_F(PlayerTest, TheMuzzleTheSpreadAndTheRecoilTurnWithThePlayer) {
    struct Case {
        const char* name;
        fw::Quatf rotation;
        btVector3 facing;
    } cases[] = {
        {"identity", kIdentity, {0, 1, 0}},
        {"quarter turn", kQuarterTurn, {-1, 0, 0}},
        {"half turn", kHalfTurn, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        const auto player = makePlayer(c.rotation);
        const std::vector<int> draws = drawsAfterSeed(99, 20);
        player->shoot();
        // The facing crossed with +Z points to its right: (0, 1, 0) gives (1, 0, 0), and the
        // quarter turn's (-1, 0, 0) gives (0, 1, 0); the forward part scales the facing and the
        // sideways part this vector.
        const btVector3 side = c.facing.cross(btVector3(0, 0, 1)); // to the right of the facing
        for (int i = 0; i < 10; ++i) {
            const vor::Bullet* b = player->bullets[i];
            const std::string why = std::string(c.name) + ", pellet " + std::to_string(i);
            expectNear(btVector3(b->position.x, b->position.y, b->position.z),
                       btVector3(2, 3, 0) + 0.5f * c.facing, why + " muzzle");
            const fw::Vec3f d = vor::pelletDirection(draws[2 * i], draws[2 * i + 1]);
            expectNear(b->physicsBody->rigidBody->getLinearVelocity(),
                       10 * (d.y * c.facing + d.x * side), why + " velocity");
        }
        expectNear(velocityOf(*player), -10 * c.facing, std::string(c.name) + " recoil");
    }
}

TEST_F(PlayerTest, AShotTakesTheLowestFreePelletsAndStillRecoilsWhenNoneIsFree) {
    const auto player = makePlayer();
    const auto activeIndices = [&] {
        std::vector<int> on;
        for (int i = 0; i < 100; ++i)
            if (player->bullets[i]->active)
                on.push_back(i);
        return on;
    };
    const auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i < to; ++i)
            v.push_back(i);
        return v;
    };
    player->shoot();
    // Each shot takes the ten lowest-numbered inactive pellets: 0 to 9, then 10 to 19.
    EXPECT_EQ(activeIndices(), range(0, 10));
    player->shoot();
    EXPECT_EQ(activeIndices(), range(0, 20));

    // Hit pellets are free again, also one whose park request is still pending.
    player->bullets[3]->active = false;
    player->bullets[15]->active = false;
    player->bullets[15]->parkPending = true;
    // The freed 3 and 15 are taken first, then 20 to 27, leaving 0 to 27 active.
    player->shoot();
    EXPECT_EQ(activeIndices(), range(0, 28));
    EXPECT_TRUE(player->bullets[15]->parkPending) << "a shot leaves the request alone";
    player->bullets[15]->update(0.001f);
    EXPECT_NE(player->bullets[15]->position.z, vor::kParkZ) << "a flying pellet never parks";

    // Three free pellets: three launched, six draws.
    for (vor::Bullet* b : player->bullets)
        b->active = true;
    for (int i : {5, 50, 99})
        player->bullets[i]->active = false;
    // Put back at (2, 3) so the muzzle is known; three pellets take six draws, so the next rand()
    // gives draws[6].
    teleportBody(player->physicsBody, btVector3(2, 3, 0), btQuaternion(0, 0, 0, 1));
    std::vector<int> draws = drawsAfterSeed(5, 7);
    player->shoot();
    EXPECT_EQ(std::rand(), draws[6]);
    // Pellet 99, the highest free one, is launched too.
    EXPECT_EQ(player->bullets[99]->position, fw::Vec3f(2, 3.5f, 0));
    EXPECT_EQ(velocityOf(*player), btVector3(0, -10, 0));

    // None free: the sound and the full recoil, no draw, no pellet moved.
    const fw::Vec3f flying = player->bullets[0]->position;
    teleportBody(player->physicsBody, btVector3(2, 3, 0), btQuaternion(0, 0, 0, 1));
    fixture_.sounds.clear();
    // One draw read ahead: if the shot draws nothing, the next rand() still gives it.
    draws = drawsAfterSeed(5, 1);
    player->shoot();
    EXPECT_EQ(std::rand(), draws[0]) << "no draw";
    EXPECT_EQ(fixture_.sounds, std::vector<HeardSound>{kShotSound});
    EXPECT_EQ(velocityOf(*player), btVector3(0, -10, 0));
    EXPECT_EQ(player->bullets[0]->position, flying);
}

TEST_F(PlayerTest, APelletKnocksThePlayerBackAlongItsFlight) {
    struct Case {
        const char* name;
        btVector3 pelletVelocity;
        btVector3 change;
    } cases[] = {
        {"along +y", {0, 10, 0}, {0, 5, 0}},
        {"diagonal, speed 5", {3, -4, 0}, {3, -4, 0}},
        {"slow", {0.001f, 0, 0}, {5, 0, 0}},
        {"at rest: no direction, no push", {0, 0, 0}, {0, 0, 0}},
    };
    const auto player = makePlayer();
    const auto other = makePlayer(kHalfTurn);
    btRigidBody* rb = player->physicsBody->rigidBody;
    // Each hit adds 5 units of velocity along the pellet's direction whatever its speed: (3, -4)
    // has speed 5, direction (0.6, -0.8) and change (3, -4), and 0.001 along x still gives 5. A
    // pellet at rest has no direction, so the change is zero, and never NaN.
    for (const Case& c : cases) {
        // Its own pellets push the shooter as anyone else's do.
        for (vor::Bullet* pellet : {player->bullets[0], other->bullets[0]}) {
            // Reset to (1, 1, 0) before each hit, so the push is seen added to an existing
            // velocity.
            rb->setLinearVelocity(btVector3(1, 1, 0));
            pellet->physicsBody->rigidBody->setLinearVelocity(c.pelletVelocity);
            player->collide(pellet);
            const btVector3 v = rb->getLinearVelocity();
            ASSERT_FALSE(std::isnan(v.x()) || std::isnan(v.y())) << c.name;
            expectNear(v, btVector3(1, 1, 0) + c.change, c.name);
        }
    }
    // The player's own collide with pellets plays no sound and records no death.
    EXPECT_TRUE(fixture_.sounds.empty());
    EXPECT_FALSE(player->deathPending);
}

TEST_F(PlayerTest, ShotPelletsHitAnotherPlayerPushItAlongTheirFlightAndPark) {
    const auto shooter = makePlayer();
    const auto target = makePlayer(kHalfTurn, fw::Vec3f(2, 6, 0));
    // A fixed seed, so the spread, and which pellets reach the target three units ahead at (2, 6),
    // is the same every run.
    std::srand(1);
    shooter->shoot();
    // The shot sound is dropped, so only sounds from hits remain.
    fixture_.sounds.clear();
    // Thirty substeps, each physics step preceded by a 1 ms update of both players.
    for (std::uint32_t step = 0; step < vor::kStepsPerSubstep * 30; ++step) {
        shooter->update(0.001f);
        target->update(0.001f);
        ObjectFixture::stepPhysics(1);
    }
    const HeardSound playerHit = testing_support::heard(vor::kPlayerHitSound);
    int parked = 0;
    for (int i = 0; i < 10; ++i)
        parked += shooter->bullets[i]->position.z == vor::kParkZ ? 1 : 0;
    EXPECT_GT(parked, 0) << "no pellet was parked after hitting the target";
    EXPECT_NE(std::find(fixture_.sounds.begin(), fixture_.sounds.end(), playerHit),
              fixture_.sounds.end());
    EXPECT_GT(velocityOf(*target).y(), 0.0f) << "pushed along the pellets' flight";
    EXPECT_FALSE(target->deathPending);
}

TEST_F(PlayerTest, WallContactsRecordOneDeathAndPlayersDoNothing) {
    const auto player = makePlayer();
    const auto other = makePlayer(kHalfTurn);
    vor::ObjectData wall(
        nullptr, testing_support::boxBody(btVector3(1, 1, 1), 0, vor::WALL_GROUP, vor::kWallMask),
        fw::Vec3f(20, 0, 0), kIdentity, fw::Vec3f(1, 1, 1));
    // Touching another player does nothing: no death, no sound, no push.
    player->collide(other.get());
    EXPECT_FALSE(player->deathPending);
    EXPECT_TRUE(fixture_.sounds.empty());
    EXPECT_EQ(velocityOf(*player), btVector3(0, 0, 0));

    // Two points, or two walls, in one substep.
    player->collide(&wall);
    player->collide(&wall);
    EXPECT_TRUE(player->deathPending);
    EXPECT_TRUE(player->alive) << "alive until the death is carried out";
    EXPECT_EQ(player->physicsBody->rigidBody->getCenterOfMassPosition(), btVector3(2, 3, 0))
        << "nothing moves inside the physics step";
    // The two wall contacts give one death and one death sound.
    EXPECT_EQ(fixture_.sounds, std::vector<HeardSound>{kDeathSound});
}

TEST_F(PlayerTest, FlyingIntoAWallSoundsTheDeathOnceOverManyContacts) {
    const auto player = makePlayer();
    // A corner: two walls that the player reaches together.
    vor::ObjectData right(
        nullptr,
        testing_support::boxBody(btVector3(0.5f, 5, 1), 0, vor::WALL_GROUP, vor::kWallMask),
        fw::Vec3f(4, 3, 0), kIdentity, fw::Vec3f(1, 1, 1));
    vor::ObjectData top(
        nullptr,
        testing_support::boxBody(btVector3(5, 0.5f, 1), 0, vor::WALL_GROUP, vor::kWallMask),
        fw::Vec3f(2, 5, 0), kIdentity, fw::Vec3f(1, 1, 1));
    // Moving diagonally at (5, 5) from (2, 3), toward the right wall at x = 4 and the top wall at
    // y = 5 near their corner.
    player->physicsBody->rigidBody->setLinearVelocity(btVector3(5, 5, 0));
    // The physics alone: the death step that the player's update would run needs the World.
    ObjectFixture::stepPhysics(vor::kStepsPerSubstep * 40);
    EXPECT_TRUE(player->deathPending);
    EXPECT_EQ(fixture_.sounds, std::vector<HeardSound>{kDeathSound});
}

} // namespace

// The sweep that keeps a fast ship from passing walls changes nothing while nothing is in its
// way: a ship and a body built alike but not swept, flying from the same place at speeds from a
// slow drift to far past the sweep's threshold, move alike substep after substep, damping
// included. The twin's empty mask keeps the two from touching each other.
TEST_F(PlayerTest, AFastShipFliesAsAnUnsweptBodyWhileNothingIsInItsWay) {
    const float speeds[] = {3, 150, 10000}; // arena units per second
    for (const float speed : speeds) {
        const auto ship = makePlayer();
        // A sphere of radius 0.25 and mass 1 in the player group, with an empty collision mask,
        // starting at the ship's place.
        vor::ObjectData twin(nullptr, testing_support::sphereBody(0.25f, 1, vor::PLAYER_GROUP, 0),
                             fw::Vec3f(2, 3, 0), kIdentity, fw::Vec3f(1, 1, 1));
        btRigidBody* a = ship->physicsBody->rigidBody;
        btRigidBody* b = twin.physicsBody->rigidBody;
        // A positive motion threshold shows the ship's sweep is switched on.
        ASSERT_GT(a->getCcdMotionThreshold(), 0.0f);
        // The twin gets the plane constraints and damping that the respawn test shows on a
        // player's body.
        b->setLinearFactor(btVector3(1, 1, 0));
        b->setAngularFactor(btVector3(0, 0, 1));
        b->setDamping(0.2f, 0);
        // (0.6, 0.8) is a unit direction, so each body moves at exactly the listed speed.
        a->setLinearVelocity(btVector3(0.6f * speed, 0.8f * speed, 0));
        b->setLinearVelocity(btVector3(0.6f * speed, 0.8f * speed, 0));
        for (int substep = 1; substep <= 20; ++substep) {
            ObjectFixture::stepPhysics(vor::kStepsPerSubstep);
            const std::string why =
                std::to_string(int(speed)) + " units/s, substep " + std::to_string(substep);
            // Exact equality substep after substep: any change the sweep made with nothing in the
            // way would show here.
            ASSERT_EQ(a->getCenterOfMassPosition(), b->getCenterOfMassPosition()) << why;
            ASSERT_EQ(a->getLinearVelocity(), b->getLinearVelocity()) << why;
        }
    }
}
