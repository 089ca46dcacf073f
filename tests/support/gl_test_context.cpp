// gl_test_context.cpp -- the drawing tests' window, straight over SDL.
#include "support/gl_test_context.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_support {

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    auto* w = SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w)
        throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    window_ = w;
    context_ = SDL_GL_CreateContext(w);
    if (!context_)
        throw std::runtime_error(std::string("GL context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w, static_cast<SDL_GLContext>(context_));
    glViewport(0, 0, width, height);
}

GlTestContext::~GlTestContext() {
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t GlTestContext::pixel(int x, int y) const {
    std::uint32_t p = 0;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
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
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rows[y * stride], &gl[(height_ - 1 - y) * stride], stride);
    return rows;
}

void GlTestContext::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

} // namespace testing_support
