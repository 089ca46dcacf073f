// object_data.h -- the base of every drawn or simulated thing in the arena.
#pragma once

#include "platform/math/math_types.h"

namespace vor {

class RenderData;
struct PhysicsBody;

// An object with a body mirrors it: every update copies position and rotation from the body's
// motion state, so the game moves such an object only by teleporting its body.
class ObjectData {
public:
    // With a body, creates its rigid body at the given place, at rest, owned by this object.
    ObjectData(RenderData* renderData, PhysicsBody* physicsBody, const fw::Vec3f& position,
               const fw::Quatf& rotation, const fw::Vec3f& scale);
    // Deletes the render data, then frees the body.
    virtual ~ObjectData();
    ObjectData(const ObjectData&) = delete;
    ObjectData& operator=(const ObjectData&) = delete;

    virtual void draw();
    // dt in seconds (one fixed step, 0.001).
    virtual void update(float dt);
    // A contact with `other`, reported from inside the physics step. Reactions may set flags,
    // start sounds and change velocities, but never add, remove or move a body.
    virtual void collide(ObjectData* other);

    // Sets position and teleports the body there, keeping the rotation.
    void setPosition(float x, float y, float z);

    RenderData* renderData;   // owned, may be null
    PhysicsBody* physicsBody; // owned, null for objects without physics
    fw::Vec3f position;       // arena units
    fw::Quatf rotation;       // x, y, z, w
    fw::Vec3f scale;          // drawing scale per axis; the physics never reads it
};

} // namespace vor
