// gl_test_context.h -- a real window with an OpenGL compatibility context for drawing tests.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// Opens a window of the given size with a GL compatibility context and makes it current, without
// multisampling unless asked for (the counts are tried in turn, as the game's window does).
// Needs a display (the tests run under Xvfb). One per test process at a time.
class GlTestContext {
public:
    GlTestContext(int width = 1280, int height = 720, const std::vector<int>& sampleCounts = {0});
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const;
    // RGBA of the pixel at window coordinates (x, y), y down from the top, read from the back
    // buffer before a swap.
    std::uint32_t pixel(int x, int y) const;
    // The whole back buffer, rows from the top, RGBA bytes.
    std::vector<std::uint8_t> readBack() const;
    void swap();

private:
    void* window_ = nullptr; // fw::Window
    int width_;
    int height_;
};

// r, g, b, a of a packed pixel.
inline int red(std::uint32_t p) {
    return p & 0xff;
}
inline int green(std::uint32_t p) {
    return (p >> 8) & 0xff;
}
inline int blue(std::uint32_t p) {
    return (p >> 16) & 0xff;
}

} // namespace testing_support
