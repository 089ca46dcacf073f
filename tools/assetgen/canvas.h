// canvas.h -- an RGBA picture in memory, a one-bit mask, and the PNG writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    std::uint8_t r, g, b, a;
};

inline constexpr Rgba kClear{0, 0, 0, 0};

// 0xRRGGBB with an alpha.
constexpr Rgba rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), alpha};
}

// Pixels outside the picture read as clear and ignore writes, so drawing code needs no clipping.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);
    // Source-over compositing of c onto the pixel.
    void blend(int x, int y, Rgba c);
    // Source-over of every pixel of src, its top-left corner at (x, y).
    void paste(const Canvas& src, int x, int y);
    const std::vector<Rgba>& pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

class Mask {
public:
    Mask(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool at(int x, int y) const;
    void set(int x, int y, bool on = true);
    // The mask grown by one pixel in all eight directions.
    Mask dilated() const;
    Mask shifted(int dx, int dy) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> bits_;
};

// Writes the picture as an 8-bit RGBA PNG; false, with a message on stderr, on failure.
bool savePng(const Canvas& canvas, const std::string& path);

} // namespace assetgen
