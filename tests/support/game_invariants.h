// game_invariants.h -- what must hold of a running game between any two frames, checked on the
// real World, its players, their pellets and the physics world.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Each check appends one line per thing that is wrong and leaves `faults` alone when all holds.
// They need an open App (vor::world, vor::statsOverlay and vor::dynamicsWorld set).

// The overlay's body count is 4 walls and 101 bodies per player (the ship and its 100 pellets),
// and so is the number of bodies really in the physics world.
void checkBodyCount(std::vector<std::string>& faults);

// Every player keeps its 100 pellets, each with its body in the physics world, and each pellet is
// in flight (inside the arena), parked (at the park spot, object and body, with no request), or
// hit and waiting for its park (not active, request set). No live ship has left the arena
// without a recorded wall contact.
void checkPellets(std::vector<std::string>& faults);

// Every position, rotation and velocity of the ships and pellets, and the camera distance, is a
// finite number.
void checkFinite(std::vector<std::string>& faults);

} // namespace testing_support
