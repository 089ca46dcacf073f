// bullet.h -- a pellet of a player's pool: launched by a shot, parked again after a hit.
#pragma once

#include "objects/object_data.h"

namespace vor {

// The park spot: behind the arena plane as the camera sees it, away from every wall and player.
constexpr float kParkZ = -100.0f; // arena units, at x = y = 0

// A pellet in flight is drawn and follows its body. A hit (inside the physics step) only stops
// drawing it, plays a sound and records a park request; its next update, outside the step,
// teleports it to the park spot. Parked pellets rest there until a shot launches them again.
class Bullet : public ObjectData {
public:
    using ObjectData::ObjectData;

    void draw() override;
    // draw in the two passes of a player's pellets (Player::draw): the outline shell, then the
    // body, each only while in flight and in the state RenderData::drawShell and drawBody expect.
    void drawShell();
    void drawBody();
    void update(float dt) override;
    // Plays the player-hit or wall-hit sound by the other body's group, on every call.
    void collide(ObjectData* other) override;
    // Wholly past one side of the box [boxMin, boxMax] in the arena plane, and neither moving nor
    // pulled back towards that side: it can never again touch anything inside the box.
    bool beyond(const fw::Vec3f& boxMin, const fw::Vec3f& boxMax) const;
    // Back to the pool as after a wall hit, without the sound: undrawn at once, parked in its
    // next update.
    void recall();

    bool active = false;      // in flight: drawn and following the body
    bool parkPending = false; // hit; an inactive pellet parks in its next update
};

} // namespace vor
