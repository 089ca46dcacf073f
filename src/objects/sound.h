// sound.h -- what each of the game's sound effects is for, and starting one.
#pragma once

#include "named_assets.h"
#include "platform/process/resources.h"

namespace vor {

// The sound effects by what they mean in play. The embedded resources keep the names of the
// files they were made as, which say nothing of their use; the game and its tests name them here.
inline constexpr fw::AssetName kThrustSound = assets::kExplosion1Wav;  // a player starts thrusting
inline constexpr fw::AssetName kShotSound = assets::kExplosion2Wav;    // a player fires a burst
inline constexpr fw::AssetName kDeathSound = assets::kExplosion3Wav;   // a player touches a wall
inline constexpr fw::AssetName kPlayerHitSound = assets::kHitHurt1Wav; // a pellet hits a player
inline constexpr fw::AssetName kWallHitSound = assets::kHitHurt2Wav;   // a pellet hits a wall

// Loads the "RZ_AUDIO" asset (its path hint picks the decoder), decodes it and starts it once; it
// plays to its end over any other sound and nothing keeps a handle. Every play loads anew. A
// missing or undecodable resource throws as the loaders do.
void playResourceSound(const fw::AssetName& sound);

} // namespace vor
