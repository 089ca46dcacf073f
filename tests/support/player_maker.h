// player_maker.h -- players for tests, built the way the World builds them.
#pragma once

#include "platform/math_types.h"

namespace vor {
class Player;
class SpriteSheet;
} // namespace vor

namespace testing_support {

// A player as World::createPlayer makes one: a sprite of `sheet` over the embedded square (frame
// time 0.05 s, frames 32 to 32), a sphere of radius 0.25 and mass 1 in the player group with
// mask 31, scale 1, then the planar factors and the damping that respawn gives. Needs the
// overlay and the physics world (an ObjectFixture).
vor::Player* makePlayer(vor::SpriteSheet* sheet, const fw::Vec3f& position,
                        const fw::Quatf& rotation = fw::Quatf(1, 0, 0, 0));

} // namespace testing_support
