// font.h -- a TrueType font opened from an embedded data source at one size, with its metrics.
#pragma once

#include "platform/process/resources.h"

#include <memory>
#include <stdexcept>
#include <string>

struct _TTF_Font; // SDL2_ttf's font; callers never see it, the texture font renders with it

namespace fw {

// Thrown when the bytes of a data source are not a font SDL2_ttf can open, or the size rounds to
// less than one point.
class FontLoadExc : public std::runtime_error {
public:
    explicit FontLoadExc(const std::string& message) : std::runtime_error(message) {}
};

// A shared handle: copies refer to the same open font. The data source's bytes must stay alive
// as long as the font (embedded resources always do); the font keeps the source itself alive.
// Sizes are in points at 72 dots per inch, so one point is one pixel.
class Font {
public:
    // Opens the TrueType data at `sizePt` points, rounded to whole points (SDL2_ttf takes no
    // fractions); throws FontLoadExc with the path hint and SDL2_ttf's reason when that fails.
    // Needs no window or GL context.
    Font(DataSourceRef source, float sizePt);

    float getSize() const;
    // Height above the baseline, in pixels (positive).
    float getAscent() const;
    // Depth below the baseline, in pixels (positive).
    float getDescent() const;
    // Distance from one baseline to the next, in pixels.
    float getLineSkip() const;

    // For the texture font, which renders the glyphs.
    _TTF_Font* native() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace fw
