// physics_body.h -- a game object's rigid body, the collision groups, and the body operations.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <cstdint>

namespace vor {

class ObjectData;

// Single bits; a body touches another only when each one's group is in the other's mask.
enum CollisionGroup : std::uint16_t {
    WALL_GROUP = 4,
    PLAYER_GROUP = 8,
    PROJECTILE_GROUP = 16,
};

// 31 is every group bit up to PROJECTILE_GROUP: walls, players and pellets, and below them
// Bullet's default and static groups (1 and 2), which no body of the game is in. So walls and
// players meet everything; only the pellets' mask leaves a group out.
constexpr std::uint16_t kWallMask = 31;
constexpr std::uint16_t kPlayerMask = 31;
constexpr std::uint16_t kProjectileMask = WALL_GROUP | PLAYER_GROUP; // pellets never meet pellets

// Filled by the object's maker (shape, mass, group, mask), completed by createRigidBody.
struct PhysicsBody {
    btCollisionShape* shape = nullptr; // owned
    btRigidBody* rigidBody = nullptr;  // owned
    float mass = 0;                    // 0 makes the body static
    std::uint16_t collisionGroup = 0;
    std::uint16_t collisionMask = 0;
    btDefaultMotionState* motionState = nullptr; // owned

    // What readMotionState keeps from one read to the next, the fields of every read first.
    struct LastRead {
        btMatrix3x3 graphicsBasis;     // the motion state's basis at the last read...
        btQuaternion rotation;         // ...and the rotation worked out from it
        btVector3 inverseOffsetOrigin; // of the motion state's centre-of-mass offset
        bool done = false;             // the fields above are filled
        btMatrix3x3 inverseOffsetBasis;
    } lastRead;
};

// A record filled by an object's maker: it owns `shape`, and the overlay counts one more body
// from now until freePhysicsBody. The object's constructor then makes its rigid body.
PhysicsBody* makePhysicsBody(btCollisionShape* shape, float mass, std::uint16_t group,
                             std::uint16_t mask);

// Makes the motion state and the rigid body of a filled record, owned by `owner`, and adds the
// body to the world at rest at the given place. The only way a body enters the world.
void createRigidBody(PhysicsBody* body, const btVector3& position, const btQuaternion& rotation,
                     ObjectData* owner);

// Moves a body that is in the world to a new place and brings it to rest, with no pending force.
// Its motion state holds the new place at once. Never call it from inside a contact reaction.
void teleportBody(PhysicsBody* body, const btVector3& position, const btQuaternion& rotation);

// The body's place as its motion state holds it: the origin and the basis of getWorldTransform,
// the basis as a quaternion. Gives the same bits as those two calls; a basis that has not changed
// since the last read (a body that does not turn) is not converted again.
void readMotionState(PhysicsBody* body, btVector3* origin, btQuaternion* rotation);

// Keeps a body in the arena plane: it moves only along x and y and turns only about z.
void lockToArenaPlane(btRigidBody* body);

// Takes the body out of the world and deletes it with its record.
void freePhysicsBody(PhysicsBody* body);

// The contact-processed callback: passes every valid contact point on to both objects.
bool onContactProcessed(btManifoldPoint& point, void* body0, void* body1);

} // namespace vor
