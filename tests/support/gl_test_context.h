// gl_test_context.h -- a real window with an OpenGL compatibility context for drawing tests.
#pragma once

#include <gtest/gtest.h>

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

// A test suite whose tests share one window of Width by Height pixels, opened before the suite's
// first test and closed after its last: opening one per test would be slow, and the tests leave
// the GL state as they found it. A suite with more to set up once defines its own
// SetUpTestSuite and TearDownTestSuite and calls these from them.
template <int Width, int Height> class GlContextSuite : public ::testing::Test {
protected:
    static constexpr int kWidth = Width;
    static constexpr int kHeight = Height;

    static void SetUpTestSuite() { context_ = new GlTestContext(Width, Height); }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    static GlTestContext& context() { return *context_; }
    // As GlTestContext::pixel: y down from the top, read from the back buffer.
    static std::uint32_t pixel(int x, int y) { return context_->pixel(x, y); }

private:
    static inline GlTestContext* context_ = nullptr;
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
