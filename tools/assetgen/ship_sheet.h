// ship_sheet.h -- the player's sprite sheet: the ship at rest, its ignition and its flame.
#pragma once

#include "canvas.h"

namespace assetgen {

// 256 x 256, 8 x 8 cells of 32 pixels, the ship pointing up. Cell 32 holds the ship at rest,
// 33 to 39 the ignition burst growing and 40 to 47 a flame that loops; the rest is clear.
Canvas shipSheet();

} // namespace assetgen
