// effects.h -- the send effects of the music: a ping-pong echo and a small hall.
#pragma once

#include "sound.h"

#include <cstddef>

namespace assetgen {

// The echoes of a stereo send, bouncing between the channels every `delayFrames`, each
// `feedback` times the one before and a little duller. Returns the wet signal only.
Sound pingPongDelay(const Sound& send, std::size_t delayFrames, float feedback);

// A Schroeder-style hall: parallel damped combs into series all-passes, slightly different
// per channel for width. Returns the wet signal only.
Sound hallReverb(const Sound& send);

// A bus compressor over both channels together: above `threshold` (linear) the level grows
// only by 1/ratio. It evens out the drum peaks so the music carries at a modest peak level.
void compress(Sound& sound, float threshold, float ratio, float attackSeconds,
              float releaseSeconds);

} // namespace assetgen
