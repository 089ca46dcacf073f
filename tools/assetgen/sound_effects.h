// sound_effects.h -- the five short mono effects of play.
#pragma once

#include "sound.h"

namespace assetgen {

Sound pelletHitsPlayer(); // Hit_Hurt1: a crunchy falling square, about 0.2 s
Sound pelletHitsWall();   // Hit_Hurt2: a dull knock with a metallic ping, about 0.2 s
Sound thrustStarts();     // Explosion1: the whoomph of an engine catching fire
Sound shotFired();        // Explosion2: a punchy zap with a kick behind it
Sound playerDies();       // Explosion3: a long crunching blast with a sub boom

} // namespace assetgen
