// player.h -- a player's ship: a sprite on a sphere body, its pellet pool, thrust and firing.
#pragma once

#include "objects/object_data.h"
#include "platform/process/resources.h"

#include <vector>

namespace vor {

class Bullet;
class SpriteSheet;

constexpr int kPelletsPerPlayer = 100;

// A player is made by makePlayer, which passes a sprite render data (with its sheet) and a
// filled sphere body, then gives the rigid body its planar factors and damping. The constructor
// makes all kPelletsPerPlayer pellets with their bodies at once; firing and parking only reuse
// them.
class Player : public ObjectData {
public:
    // renderData: a sprite render data, whose first frame becomes the resting cell. physicsBody:
    // filled (a sphere shape, mass, group, mask) and counted into the overlay by the maker; its
    // motion is swept through every substep in which it moves farther than the sphere's radius.
    Player(RenderData* renderData, PhysicsBody* physicsBody, const fw::Vec3f& position,
           const fw::Quatf& rotation, const fw::Vec3f& scale);
    // Deletes the pellets in pool order, then the player's own render data and body.
    ~Player() override;

    // The sprite, then the pellets in flight: all their outline shells, then all their bodies,
    // which under the frame's depth test gives the pixels of drawing the opaque pellets one by
    // one. Dead players are drawn too.
    void draw() override;
    // A recorded wall death first, then the body and sprite clock, the pellets and the thrust
    // animation's switch to its second row after one row period.
    void update(float dt) override;
    // A pellet knocks the player back along its flight; a wall records the death, once.
    void collide(ObjectData* other) override;
    // Launches up to shotsPerBurst inactive pellets with a random spread and pushes the player
    // back, also when no pellet is free. Never from inside the physics step.
    virtual void shoot();
    virtual void startThrust();
    virtual void stopThrust();
    // Back to the spawn place and orientation, at rest, alive and not thrusting. Leaves the
    // sprite's frames, the wins and the pellets in flight alone.
    virtual void respawn();

    std::vector<Bullet*> bullets; // owned, in creation order; never resized after construction
    int shotsPerBurst = 10;
    bool alive = true;
    bool thrusting = false;
    float thrustTime = 0; // s since the last startThrust, advanced only while thrusting
    int wins = 0;
    fw::Vec3f spawnPosition;   // arena units
    fw::Quatf spawnRotation;   // x, y, z, w
    int baseFrame;             // the resting cell, first cell of the thrust animation
    bool deathPending = false; // a wall contact was reported; the next update carries it out

private:
    // Carries out a recorded wall death, outside the physics step.
    void die();
};

// A player as the game makes every one (World::createPlayer and the tests alike): a sprite of
// `sheet` over the square mesh with the ship's frame time and resting cell; a sphere body of the
// ship's radius and mass in the player group with kPlayerMask, counted into the overlay; scale 1;
// then the planar factors and the damping that respawn gives. The sheet must outlive the player.
Player* makePlayer(SpriteSheet* sheet, const fw::DataSourceRef& squareMesh,
                   const fw::Vec3f& position, const fw::Quatf& rotation);

// A pellet's direction before it is turned by the shooter's rotation, from its two rand() draws:
// (side, forward, 0) with forward = 1 + spread(firstDraw) and side = spread(secondDraw), where a
// draw's spread is a small offset either side of 0 taken evenly from the draw (the range is set
// beside the implementation). The spread and the 1 are added in double precision and stored as
// floats.
fw::Vec3f pelletDirection(int firstDraw, int secondDraw);

} // namespace vor
