// banners.h -- the 64 x 16 state banners and the 16 x 16 score digits.
#pragma once

#include "canvas.h"

#include <string>

namespace assetgen {

// The game's name, as the title banner shows it.
inline const std::string kGameTitle = "WALLOP";

Canvas titleBanner();
Canvas readyBanner();
Canvas goBanner();
// player: 1 to 4.
Canvas winsBanner(int player);
// digit: 0 to 9.
Canvas scoreDigit(int digit);

} // namespace assetgen
