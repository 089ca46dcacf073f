// music.h -- the background music: an intro and eight loops composed for the game's grid.
#pragma once

#include "sound.h"

#include <vector>

namespace assetgen {

// All nine clips share one key (A minor) and tempo (180 bpm). The game starts the intro every
// half period of 16/3 s and a loop every full period, so the intro is three bars whose last
// bar rings over the next intro's first, and each loop is five bars whose fifth rings over
// the next loop's first; every clip opens on A minor and its closing bar settles on it.
struct Music {
    Sound intro;              // stereo, exactly 4 s (176400 frames)
    std::vector<Sound> loops; // eight, stereo, exactly 20/3 s (294000 frames) each
};

Music composeMusic();

} // namespace assetgen
