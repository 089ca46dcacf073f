// pixel_font.h -- the two hand-drawn bitmap fonts of the banners and the score digits.
#pragma once

#include "canvas.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct Glyph {
    std::vector<std::string> rows; // '#' is ink, anything else is empty; all rows equally long
    int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
};

class PixelFont {
public:
    PixelFont(int height, int spacing, std::map<char, Glyph> glyphs);

    int height() const { return height_; }
    // Width in pixels of the text set in this font; a character without a glyph stops assetgen.
    int textWidth(const std::string& text) const;
    // Sets the ink of the text into the mask, the top-left corner of its first glyph at (x, y).
    void draw(Mask& mask, int x, int y, const std::string& text) const;

private:
    const Glyph& glyph(char c) const;

    int height_;
    int spacing_; // empty columns between two glyphs
    std::map<char, Glyph> glyphs_;
};

// Bold capitals 10 pixels high with strokes 2 pixels wide, for the 64 x 16 banners.
const PixelFont& bannerFont();
// Chunky glyphs 12 pixels high with upright strokes 3 pixels wide: the digits of the 16 x 16
// score tiles and the letters of the go banner.
const PixelFont& bigFont();

} // namespace assetgen
