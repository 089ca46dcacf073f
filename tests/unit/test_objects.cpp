// Game objects with the real physics world: bodies following and teleporting, the contact
// callback and the group filter, and the pellets' hit, sound and park.
#include "objects/bullet.h"
#include "objects/object_data.h"
#include "objects/physics_body.h"
#include "objects/physics_world.h"
#include "objects/sound.h"
#include "platform/process/resources.h"
#include "render/render_data.h"
#include "render/stats_overlay.h"
#include "support/object_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::boxBody;
using testing_support::HeardSound;
using testing_support::ObjectFixture;
using testing_support::sphereBody;

// Quaternions here are written w first: (1, 0, 0, 0) is no turn. The eighth turn about Z used
// below has w = cos 22.5° ≈ 0.9238795 and z = sin 22.5° ≈ 0.3826834, and the tests read those
// values back as rotation.w and rotation.z.
const fw::Quatf kIdentity(1, 0, 0, 0);
// These are the entries the fixture's list of heard sounds should hold after a pellet hits a
// player or a wall.
const HeardSound kPlayerHit = testing_support::heard(vor::kPlayerHitSound);
const HeardSound kWallHit = testing_support::heard(vor::kWallHitSound);

// A one-triangle mesh in OBJ text, with three vertices and one face, so its render data adds 3 to
// the stats overlay's vertex count.
const char kTriangleObj[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// Each call returns a new RenderData for an object to take. The first test sees the 3 vertices
// leave the overlay count once the object is destroyed.
vor::RenderData* triangleMesh() {
    return new vor::RenderData(
        fw::dataSourceFromMemory(kTriangleObj, std::strlen(kTriangleObj), "triangle.obj"),
        fw::ColorA(1, 0, 0, 1), fw::DataSourceRef());
}

// An object that remembers every contact reported to it.
class Recorder : public vor::ObjectData {
public:
    using ObjectData::ObjectData;
    // Calls are kept in order, duplicates included, so a test can count reports per contact point
    // as well as check who was touched.
    void collide(ObjectData* other) override { touched.push_back(other); }
    std::vector<ObjectData*> touched;
};

// Reads the rigid body's velocity directly, so it is only for objects built with a physics body.
btVector3 velocityOf(const vor::ObjectData& o) {
    return o.physicsBody->rigidBody->getLinearVelocity();
}

// With a null physics body the world stays empty, and update keeps whatever place was last set.
// setPosition alone moves the object.
TEST(ObjectData, WithoutABodyOnlyItsRenderDataLives) {
    ObjectFixture fixture;
    auto object = std::make_unique<vor::ObjectData>(triangleMesh(), nullptr, fw::Vec3f(1, 2, 3),
                                                    kIdentity, fw::Vec3f(1, 1, 1));
    // The triangle's vertices are counted as soon as its render data exists, and destroying the
    // object brings the count back to 0.
    EXPECT_EQ(vor::statsOverlay->vertexCount, 3);
    EXPECT_EQ(vor::dynamicsWorld->getNumCollisionObjects(), 0);
    object->update(0.001f);
    EXPECT_EQ(object->position, fw::Vec3f(1, 2, 3));
    object->setPosition(4, 5, 6);
    object->update(0.001f);
    EXPECT_EQ(object->position, fw::Vec3f(4, 5, 6));
    object.reset();
    EXPECT_EQ(vor::statsOverlay->vertexCount, 0);
}

// Construction must add the body to the world with its user pointer at the object and deactivation
// off. It uses the given group and mask and places the body at the object's place and turn, at
// rest.
TEST(ObjectData, ABodyEntersTheWorldAtRestWhereTheObjectIs) {
    ObjectFixture fixture;
    const fw::Quatf turned(0.9238795f, 0, 0, 0.3826834f); // an eighth turn about Z
    auto* body = sphereBody(0.25f, 1, vor::PLAYER_GROUP, vor::kPlayerMask);
    vor::ObjectData object(nullptr, body, fw::Vec3f(1, 2, 0), turned, fw::Vec3f(1, 1, 1));
    btRigidBody* rb = body->rigidBody;
    EXPECT_TRUE(rb->isInWorld());
    EXPECT_EQ(rb->getUserPointer(), &object);
    EXPECT_EQ(rb->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_EQ(rb->getBroadphaseHandle()->m_collisionFilterGroup, vor::PLAYER_GROUP);
    EXPECT_EQ(rb->getBroadphaseHandle()->m_collisionFilterMask, vor::kPlayerMask);
    EXPECT_EQ(rb->getCenterOfMassPosition(), btVector3(1, 2, 0));
    EXPECT_EQ(rb->getLinearVelocity(), btVector3(0, 0, 0));
    // An update copies the body's transform back into the object, so the given place and turn
    // return, the turn to within float rounding.
    object.update(0.001f);
    EXPECT_EQ(object.position, fw::Vec3f(1, 2, 0));
    EXPECT_NEAR(object.rotation.z, 0.3826834f, 1e-6f);
    EXPECT_NEAR(object.rotation.w, 0.9238795f, 1e-6f);

    // With mass 0 Bullet makes a static body, with zero inverse mass and zero local inertia.
    auto* wallBody = boxBody(btVector3(1, 1, 1), 0, vor::WALL_GROUP, vor::kWallMask);
    vor::ObjectData wall(nullptr, wallBody, fw::Vec3f(5, 0, 0), kIdentity, fw::Vec3f(1, 1, 1));
    EXPECT_EQ(wallBody->rigidBody->getInvMass(), 0.0f);
    EXPECT_EQ(wallBody->rigidBody->getLocalInertia(), btVector3(0, 0, 0));
}

TEST(ObjectData, ATeleportShowsAtTheNextUpdateAndLeavesTheBodyAtRest) {
    ObjectFixture fixture;
    const fw::Quatf turned(0.9238795f, 0, 0, 0.3826834f);
    vor::ObjectData object(nullptr, sphereBody(0.25f, 1, vor::PLAYER_GROUP, vor::kPlayerMask),
                           fw::Vec3f(0, 0, 0), turned, fw::Vec3f(1, 1, 1));
    btRigidBody* rb = object.physicsBody->rigidBody;
    // The body gets velocity along two axes and a spin, so both place and turn have changed before
    // the teleport.
    rb->setLinearVelocity(btVector3(3, 1, 0));
    rb->setAngularVelocity(btVector3(0, 0, 2));
    // With 16 calls per substep this is 20 calls: the substep at call 16, then calls 17 to 20
    // showing the last substep's motion carried forward.
    ObjectFixture::stepPhysics(vor::kStepsPerSubstep + 4); // then four calls that carry forward
    object.update(0.001f);
    ASSERT_GT(object.position.x, 0.0f) << "the body moves before the teleport";

    // A direct write lasts only until the next update reads the body again.
    object.position = fw::Vec3f(9, 9, 9);
    // The update reads the moved body again and replaces the value written by hand.
    object.update(0.001f);
    EXPECT_NE(object.position, fw::Vec3f(9, 9, 9));

    // This leaves a force pending, so the checks below show that setPosition clears accumulated
    // force as well as both velocities.
    rb->applyCentralForce(btVector3(100, 0, 0));
    const fw::Quatf before = object.rotation;
    // The teleport must update position at once, keep the current turn, and leave the body in the
    // world in its group.
    object.setPosition(5, 6, 0);
    EXPECT_EQ(object.position, fw::Vec3f(5, 6, 0));
    EXPECT_EQ(object.rotation, before);
    EXPECT_EQ(rb->getLinearVelocity(), btVector3(0, 0, 0));
    EXPECT_EQ(rb->getAngularVelocity(), btVector3(0, 0, 0));
    EXPECT_EQ(rb->getTotalForce(), btVector3(0, 0, 0));
    EXPECT_TRUE(rb->isInWorld());
    EXPECT_EQ(rb->getBroadphaseHandle()->m_collisionFilterGroup, vor::PLAYER_GROUP);
    // No substep runs in the next calls (the 21st to 24th), and the place shows all the same.
    for (int i = 0; i < 4; ++i) {
        // Without a substep the motion state carries the last motion forward. These calls show
        // that the teleport reset it: the old velocity is not added to (5, 6).
        ObjectFixture::stepPhysics(1);
        object.update(0.001f);
        EXPECT_EQ(object.position, fw::Vec3f(5, 6, 0)) << "call " << i;
        EXPECT_NEAR(object.rotation.z, before.z, 1e-6f);
    }
    // Calls 25 to 40 include the substep at call 32. With velocity and force cleared, the body
    // stays at the teleported place.
    ObjectFixture::stepPhysics(vor::kStepsPerSubstep);
    object.update(0.001f);
    EXPECT_EQ(object.position, fw::Vec3f(5, 6, 0)) << "at rest through a substep";
}

// What an update must give: the motion state read the plain way, getWorldTransform and then the
// basis converted by getRotation, bit for bit (the sign of a zero included).
void expectFollowsItsMotionStateExactly(const vor::ObjectData& object, int step) {
    btTransform t;
    object.physicsBody->motionState->getWorldTransform(t);
    btQuaternion q;
    t.getBasis().getRotation(q);
    // Both sides are laid out as seven floats so that memcmp compares bit patterns. Unlike ==, it
    // tells -0 from +0.
    const float want[7] = {
        t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), q.x(), q.y(), q.z(), q.w()};
    const float got[7] = {object.position.x, object.position.y, object.position.z,
                          object.rotation.x, object.rotation.y, object.rotation.z,
                          object.rotation.w};
    EXPECT_EQ(std::memcmp(want, got, sizeof want), 0)
        << "step " << step << ": position (" << got[0] << ", " << got[1] << ", " << got[2]
        << ") rotation (" << got[3] << ", " << got[4] << ", " << got[5] << ", " << got[6]
        << "), the motion state gives (" << want[0] << ", " << want[1] << ", " << want[2]
        << ") and (" << want[3] << ", " << want[4] << ", " << want[5] << ", " << want[6] << ")";
}

// A basis turned about Z by a quarter turn `quarter` times, built from exact cosines and sines;
// `negativeZeros` writes every zero entry as -0.
btMatrix3x3 quarterTurn(int quarter, bool negativeZeros) {
    // For quarter = 1, i = 1 gives cosine c[1] = z and sine s[1] = 1. The rows are then (z, -1,
    // z), (1, z, z), (z, z, 1), a quarter turn about Z.
    const float z = negativeZeros ? -0.0f : 0.0f;
    const float c[4] = {1, z, -1, z};
    const float s[4] = {z, 1, z, -1};
    // Callers pass step / 2, which is never negative, so i stays in 0..3.
    const int i = quarter % 4;
    return btMatrix3x3(c[i], -s[i], z, s[i], c[i], z, z, z, 1);
}

TEST(ObjectData, FollowsItsMotionStateBitForBitAsItMovesAndTurns) {
    struct Case {
        const char* name;
        // Moves the body before update `step`.
        void (*move)(vor::ObjectData& object, int step);
    };
    // The body is moved by the physics, by direct writes to its motion state, or by teleports.
    // Each case is checked against the motion state after every update.
    const Case cases[] = {
        {"turning and moving under the physics",
         [](vor::ObjectData& o, int step) {
             if (step == 0) {
                 o.physicsBody->rigidBody->setLinearVelocity(btVector3(3, -1, 0));
                 o.physicsBody->rigidBody->setAngularVelocity(btVector3(0, 0, 2));
             }
             ObjectFixture::stepPhysics(1);
         }},
        {"moving without turning",
         [](vor::ObjectData& o, int step) {
             if (step == 0)
                 o.physicsBody->rigidBody->setLinearVelocity(btVector3(-2, 1, 0));
             ObjectFixture::stepPhysics(1);
         }},
        {"turning to and fro, the same basis coming back",
         [](vor::ObjectData& o, int step) {
             // step / 20 % 2 flips the spin every 20 steps: +4 for steps 0 to 19, -4 for steps 20
             // to 39, and so on. The body turns back through bases it has already had.
             o.physicsBody->rigidBody->setAngularVelocity(btVector3(0, 0, step / 20 % 2 ? -4 : 4));
             ObjectFixture::stepPhysics(1);
         }},
        {"bases that differ only in the signs of their zeros",
         [](vor::ObjectData& o, int step) {
             // No physics step runs here. step / 2 gives quarters 0, 0, 1, 1, 2, and so on, and
             // step % 3 == 0 picks the zero sign. Steps 2 and 3 both use quarter 1, but only step
             // 3 has negative zeros.
             o.physicsBody->motionState->setWorldTransform(
                 btTransform(quarterTurn(step / 2, step % 3 == 0), btVector3(1, 2, 0)));
         }},
        {"teleported between two rotations",
         [](vor::ObjectData& o, int step) {
             // The rotation is written by hand and then setPosition is called. After the update
             // the object must still match the motion state, whatever was written.
             o.rotation = step % 2 ? fw::Quatf(0.9238795f, 0, 0, 0.3826834f)
                                   : fw::Quatf(0.7071068f, 0, 0, -0.7071068f);
             o.setPosition(float(step % 3), 1, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectFixture fixture;
        vor::ObjectData object(nullptr, sphereBody(0.25f, 1, vor::PLAYER_GROUP, vor::kPlayerMask),
                               fw::Vec3f(0, 0, 0), kIdentity, fw::Vec3f(1, 1, 1));
        // An angular factor of (0, 0, 1) lets the body turn only about Z.
        object.physicsBody->rigidBody->setAngularFactor(btVector3(0, 0, 1));
        // 80 steps go through the spin's reversals and through step / 2 = 0 to 39, which covers
        // every quarter turn many times.
        for (int step = 0; step < 80; ++step) {
            c.move(object, step);
            object.update(0.001f);
            expectFollowsItsMotionStateExactly(object, step);
        }
    }
}

TEST(ObjectData, ContactsReachBothObjectsOfEveryPairTheGroupsAllow) {
    struct Case {
        const char* name;
        std::uint16_t groupA, maskA, groupB, maskB;
        bool touch;
    } cases[] = {
        {"wall and wall", vor::WALL_GROUP, vor::kWallMask, vor::WALL_GROUP, vor::kWallMask, true},
        {"wall and player", vor::WALL_GROUP, vor::kWallMask, vor::PLAYER_GROUP, vor::kPlayerMask,
         true},
        {"wall and pellet", vor::WALL_GROUP, vor::kWallMask, vor::PROJECTILE_GROUP,
         vor::kProjectileMask, true},
        {"player and player", vor::PLAYER_GROUP, vor::kPlayerMask, vor::PLAYER_GROUP,
         vor::kPlayerMask, true},
        {"player and pellet", vor::PLAYER_GROUP, vor::kPlayerMask, vor::PROJECTILE_GROUP,
         vor::kProjectileMask, true},
        {"pellet and pellet", vor::PROJECTILE_GROUP, vor::kProjectileMask, vor::PROJECTILE_GROUP,
         vor::kProjectileMask, false},
    };
    for (const Case& c : cases) {
        ObjectFixture fixture;
        // Static walls, dynamic others, overlapping from the start.
        const auto bodyOf = [](std::uint16_t group, std::uint16_t mask) {
            return group == vor::WALL_GROUP ? boxBody(btVector3(0.5f, 0.5f, 0.5f), 0, group, mask)
                                            : sphereBody(0.25f, 1, group, mask);
        };
        Recorder a(nullptr, bodyOf(c.groupA, c.maskA), fw::Vec3f(0, 0, 0), kIdentity,
                   fw::Vec3f(1, 1, 1));
        Recorder b(nullptr, bodyOf(c.groupB, c.maskB), fw::Vec3f(0.3f, 0, 0), kIdentity,
                   fw::Vec3f(1, 1, 1));
        // 15 calls stay short of the first substep at call 16, so nothing can have been reported
        // yet. The next call runs that substep.
        ObjectFixture::stepPhysics(15);
        EXPECT_TRUE(a.touched.empty() && b.touched.empty())
            << c.name << ": contacts come only from substeps";
        ObjectFixture::stepPhysics(1);
        if (c.touch) {
            // Bullet's own sphere-sphere algorithm never refreshes its contact point, so it never
            // reports one: the physics world must collide spheres with the general convex one.
            EXPECT_FALSE(a.touched.empty()) << c.name;
            EXPECT_FALSE(b.touched.empty()) << c.name;
            EXPECT_EQ(a.touched.size(), b.touched.size()) << c.name << ": one call each per point";
            // Every recorded partner must be exactly the other object, never the recorder itself.
            for (auto* o : a.touched)
                EXPECT_EQ(o, &b) << c.name;
            for (auto* o : b.touched)
                EXPECT_EQ(o, &a) << c.name;
        } else {
            // Pellets filter each other out, so 64 more calls (four more substeps) must still
            // report nothing.
            ObjectFixture::stepPhysics(64);
            EXPECT_TRUE(a.touched.empty()) << c.name;
            EXPECT_TRUE(b.touched.empty()) << c.name;
        }
    }
}

// A pellet in flight, built as the player's pool builds one.
std::unique_ptr<vor::Bullet> flyingPellet(const fw::Vec3f& at, const btVector3& velocity) {
    // The pellet is built parked at kParkZ, then moved into place with setPosition and marked
    // active.
    auto pellet = std::make_unique<vor::Bullet>(
        triangleMesh(), sphereBody(0.1f, 100, vor::PROJECTILE_GROUP, vor::kProjectileMask),
        fw::Vec3f(0, 0, vor::kParkZ), kIdentity, fw::Vec3f(0.2f));
    pellet->setPosition(at.x, at.y, at.z);
    pellet->active = true;
    btRigidBody* rb = pellet->physicsBody->rigidBody;
    vor::lockToArenaPlane(rb);
    // The velocity is set last, because setPosition zeroes it, as the teleport test requires.
    rb->setLinearVelocity(velocity);
    return pellet;
}

TEST(Bullet, AHitPlaysTheSoundOfWhatItTouchedAndAsksToBePark) {
    struct Case {
        const char* name;
        std::uint16_t group;
        std::vector<HeardSound> sounds; // for two calls
    } cases[] = {
        {"player", vor::PLAYER_GROUP, {kPlayerHit, kPlayerHit}},
        {"wall", vor::WALL_GROUP, {kWallHit, kWallHit}},
        {"anything else", vor::PROJECTILE_GROUP, {}},
    };
    for (const Case& c : cases) {
        ObjectFixture fixture;
        // collide is called by hand, so this body's mass, mask and distance do not matter. Only
        // its group picks the sound.
        vor::ObjectData other(nullptr, sphereBody(0.25f, 0, c.group, 31), fw::Vec3f(30, 0, 0),
                              kIdentity, fw::Vec3f(1, 1, 1));
        const auto pellet = flyingPellet(fw::Vec3f(0, 0, 0), btVector3(0, 10, 0));
        // Several contact points or touches in one substep: every call sounds, one park follows.
        pellet->collide(&other);
        pellet->collide(&other);
        EXPECT_FALSE(pellet->active) << c.name;
        EXPECT_TRUE(pellet->parkPending) << c.name;
        EXPECT_EQ(fixture.sounds, c.sounds) << c.name;
        // collide leaves the velocity alone; the park itself waits for the next update.
        EXPECT_EQ(velocityOf(*pellet), btVector3(0, 10, 0))
            << c.name << ": a knock-back still reads the flight";
    }
}

TEST(Bullet, AHitPelletParksInItsNextUpdateKeepingItsRotation) {
    ObjectFixture fixture;
    const fw::Quatf turned(0.9238795f, 0, 0, 0.3826834f);
    auto pellet = flyingPellet(fw::Vec3f(0, 0, 0), btVector3(0, 10, 0));
    // The body is placed at (1, 2) and turned, as if in flight, without going through the object.
    teleportBody(pellet->physicsBody, btVector3(1, 2, 0),
                 btQuaternion(turned.x, turned.y, turned.z, turned.w));
    pellet->physicsBody->rigidBody->setLinearVelocity(btVector3(0, 10, 0));
    // This is the state a hit leaves behind: inactive with a park pending.
    pellet->active = false;
    pellet->parkPending = true;
    // This update must move it to (0, 0, kParkZ), zero its velocity and clear the request, while
    // keeping its turn.
    pellet->update(0.001f);
    EXPECT_EQ(pellet->position, fw::Vec3f(0, 0, vor::kParkZ));
    EXPECT_NEAR(pellet->rotation.z, turned.z, 1e-6f);
    EXPECT_FALSE(pellet->parkPending);
    EXPECT_EQ(velocityOf(*pellet), btVector3(0, 0, 0));
    EXPECT_EQ(pellet->physicsBody->rigidBody->getCenterOfMassPosition(),
              btVector3(0, 0, vor::kParkZ));
    // Parked, it is left alone: a write to its place stays, and its body does not move.
    pellet->position = fw::Vec3f(7, 7, 7);
    // 32 calls run two substeps, and the parked body must not move during them.
    ObjectFixture::stepPhysics(32);
    pellet->update(0.001f);
    // Once parked, update no longer copies the body into position, so the value written by hand
    // stays.
    EXPECT_EQ(pellet->position, fw::Vec3f(7, 7, 7));
    EXPECT_EQ(pellet->physicsBody->rigidBody->getCenterOfMassPosition(),
              btVector3(0, 0, vor::kParkZ));
}

TEST(Bullet, ARelaunchedPelletFliesOnDespiteAStaleParkRequest) {
    ObjectFixture fixture;
    auto pellet = flyingPellet(fw::Vec3f(0, 0, 0), btVector3(10, 0, 0));
    pellet->parkPending = true; // hit, then launched again before its next update
    // One substep carries it along x at 10 units per second.
    ObjectFixture::stepPhysics(vor::kStepsPerSubstep);
    pellet->update(0.001f);
    // While active, the stale request is not acted on. The update follows the body and leaves
    // parkPending set.
    EXPECT_GT(pellet->position.x, 0.1f);
    EXPECT_TRUE(pellet->parkPending);
    EXPECT_TRUE(pellet->active);
}

TEST(Bullet, APelletFlyingIntoAWallOrAPlayerIsHitAndParked) {
    struct Case {
        const char* name;
        std::uint16_t group;
        HeardSound sound;
    } cases[] = {{"wall", vor::WALL_GROUP, kWallHit}, {"player", vor::PLAYER_GROUP, kPlayerHit}};
    for (const Case& c : cases) {
        ObjectFixture fixture;
        // A static box stands at x = 3 across the path of a pellet flying along +x from the
        // origin.
        Recorder target(nullptr, boxBody(btVector3(0.5f, 5, 5), 0, c.group, 31), fw::Vec3f(3, 0, 0),
                        kIdentity, fw::Vec3f(1, 1, 1));
        auto pellet = flyingPellet(fw::Vec3f(0, 0, 0), btVector3(10, 0, 0));
        int step = 0;
        // The update comes before each step, as in the game's frame. The cap of 2000 calls (125
        // substeps) ends the loop if the pellet never hits.
        for (; step < 2000 && pellet->active; ++step) {
            pellet->update(0.001f);
            ObjectFixture::stepPhysics(1);
        }
        ASSERT_FALSE(pellet->active) << c.name << ": never hit";
        EXPECT_FALSE(target.touched.empty()) << c.name;
        ASSERT_FALSE(fixture.sounds.empty()) << c.name;
        // Several hits may each sound, but every sound must belong to the target's kind.
        for (const HeardSound& s : fixture.sounds)
            EXPECT_EQ(s, c.sound) << c.name;
        // Hit in a substep; the next 1 ms step parks it, before the physics steps again.
        pellet->update(0.001f);
        EXPECT_EQ(pellet->position, fw::Vec3f(0, 0, vor::kParkZ)) << c.name;
        const std::size_t heard = fixture.sounds.size();
        // 64 calls run four substeps, with an update after each one. The parked pellet must stay
        // put and add no sound.
        for (int i = 0; i < 64; ++i) {
            ObjectFixture::stepPhysics(1);
            pellet->update(0.001f);
        }
        EXPECT_EQ(pellet->position, fw::Vec3f(0, 0, vor::kParkZ)) << c.name;
        EXPECT_EQ(fixture.sounds.size(), heard) << c.name << ": the parked pellet touches nothing";
    }
}

} // namespace
