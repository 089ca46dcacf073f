// sound.h -- starting one of the game's embedded sound effects.
#pragma once

#include "platform/resources.h"

namespace vor {

// Loads the "RZ_AUDIO" asset (its path hint picks the decoder), decodes it and starts it once; it
// plays to its end over any other sound and nothing keeps a handle. Every play loads anew. A
// missing or undecodable resource throws as the loaders do.
void playResourceSound(const fw::AssetName& sound);

} // namespace vor
