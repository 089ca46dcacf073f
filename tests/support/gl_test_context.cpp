// gl_test_context.cpp -- the drawing tests' window: the platform window without an app.
#include "support/gl_test_context.h"

#include "platform/draw/gl.h"
#include "platform/window/window.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_support {

GlTestContext::GlTestContext(int width, int height, const std::vector<int>& sampleCounts)
    : width_(width), height_(height) {
    // The window is held as an untyped pointer and cast back to fw::Window at each use; its title
    // is empty.
    window_ = new fw::Window(width, height, "", sampleCounts);
}

GlTestContext::~GlTestContext() {
    delete static_cast<fw::Window*>(window_);
}

int GlTestContext::samples() const {
    return static_cast<fw::Window*>(window_)->samples();
}

std::uint32_t GlTestContext::pixel(int x, int y) const {
    std::uint32_t p = 0;
    glReadBuffer(GL_BACK);
    // Pack alignment 1 keeps rows unpadded, so each row is exactly width times 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Callers count y from the top and GL counts from the bottom, so y = 0 reads the top row; the
    // four RGBA bytes land in p in memory order.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

std::vector<std::uint8_t> GlTestContext::readBack() const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    std::vector<std::uint8_t> gl(rows.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // Rows are reversed into top-first order: with a height of 4, output row 0 is GL's row 3.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rows[y * stride], &gl[(height_ - 1 - y) * stride], stride);
    return rows;
}

void GlTestContext::swap() {
    static_cast<fw::Window*>(window_)->swapBuffers();
}

} // namespace testing_support
