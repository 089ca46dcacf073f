// game_state_hash.h -- the state of a running game folded into one number, so that two plays of
// one script can be compared frame by frame without writing down what either should be.
#pragma once

#include <cstddef>

namespace testing_support {

class DrivenGame;

// Folds into `hash` what the game holds at this moment: the round state, its timers and start
// flags, the music clock, the camera; every player's flags, wins, sprite clock, place and body
// (transform, velocities, activation); every pellet's flags, place and body; each slot's held
// controls; the number of attached gamepads; and how often each sound has started. Values are
// folded bit for bit, so a float that differs in its last bit changes the hash. Needs an open
// App.
void foldGameState(std::size_t& hash, const DrivenGame& game);

} // namespace testing_support
