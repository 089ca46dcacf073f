// canvas.cpp -- pixel access, compositing and PNG output through SDL2_image.
#include "canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace assetgen {

// Every pixel starts as kClear, so a new canvas is fully transparent; the size is multiplied as
// int before the cast.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), kClear) {}

Rgba Canvas::at(int x, int y) const {
    // Pixels are stored row by row at y * width + x; reads outside the picture return kClear, so
    // paste and neighbour lookups can run past the edges.
    return contains(x, y) ? pixels_[static_cast<std::size_t>(y * width_ + x)] : kClear;
}

void Canvas::set(int x, int y, Rgba c) {
    if (contains(x, y))
        pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
}

void Canvas::blend(int x, int y, Rgba c) {
    // Returning on a fully transparent source also keeps oa above zero: with sa and d.a both 0 the
    // mix below would divide by zero.
    if (!contains(x, y) || c.a == 0)
        return;
    const Rgba d = at(x, y);
    const int sa = c.a;
    // da is the destination alpha that still shows under the source; for source alpha 128 over an
    // opaque pixel, da = 255 * 127 / 255 = 127 and oa = 255.
    const int da = d.a * (255 - sa) / 255;
    const int oa = sa + da;
    // Each channel is the alpha-weighted average of source and destination, divided by oa so the
    // result stays non-premultiplied; oa is at least 1 here.
    auto mix = [&](int s, int dst) { return static_cast<std::uint8_t>((s * sa + dst * da) / oa); };
    set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(oa)});
}

// Clear source pixels change nothing, and parts of src that fall outside this canvas are dropped
// by the bounds check in blend.
void Canvas::paste(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx)
            blend(x + sx, y + sy, src.at(sx, sy));
}

Mask::Mask(int width, int height)
    : width_(width), height_(height), bits_(static_cast<std::size_t>(width * height), 0) {}

bool Mask::at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ &&
           bits_[static_cast<std::size_t>(y * width_ + x)] != 0;
}

void Mask::set(int x, int y, bool on) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        bits_[static_cast<std::size_t>(y * width_ + x)] = on ? 1 : 0;
}

// A pixel is set when any of the nine pixels around and including it is on; pixels past the edge
// read as off. A single pixel at (5, 5) becomes the 3 x 3 block from (4, 4) to (6, 6).
Mask Mask::dilated() const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (at(x + dx, y + dy))
                        out.set(x, y);
    return out;
}

// Output (x, y) takes input (x - dx, y - dy), so positive offsets move the shape right and down;
// what moves past the edge is lost, and the uncovered rows and columns are off.
Mask Mask::shifted(int dx, int dy) const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            out.set(x, y, at(x - dx, y - dy));
    return out;
}

bool savePng(const Canvas& canvas, const std::string& path) {
    // RGBA32 is the byte order R, G, B, A in memory whatever the machine's endianness, which is
    // exactly how Rgba is laid out.
    static_assert(sizeof(Rgba) == 4, "Rgba must be four packed bytes");
    // The surface borrows the canvas's pixel memory, with a pitch of four bytes per pixel for
    // tightly packed rows; it is freed before this function returns, while the canvas is still
    // alive.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Rgba*>(canvas.pixels().data()), canvas.width(), canvas.height(), 32,
        canvas.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    // IMG_SavePNG returns 0 on success.
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    // The surface is freed whether or not the save worked.
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace assetgen
