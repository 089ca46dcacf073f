// lettering.h -- turns the ink of bitmap text into shaded, outlined pixel-art lettering.
#pragma once

#include "canvas.h"

#include <vector>

namespace assetgen {

struct LetterStyle {
    std::vector<Rgba> gradient; // body colour per glyph row, top to bottom
    Rgba highlight;             // the top edge of every stroke
    Rgba shade;                 // the bottom edge of every stroke
    Rgba outline;               // one pixel all round, also inside the counters
    Rgba shadow;                // the outlined shape again, one pixel down and right
    int depth = 0;              // pixels of solid extrusion down and right, before the shadow
    Rgba extrusion = kClear;    // colour of the extrusion
};

// Paints the ink onto the canvas in the style. The gradient runs from row glyphTop down, one
// entry per row, and holds its last entry below that.
void paintLettering(Canvas& canvas, const Mask& ink, int glyphTop, const LetterStyle& style);

} // namespace assetgen
