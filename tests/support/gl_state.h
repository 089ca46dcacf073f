// gl_state.h -- the GL state a draw may touch, read back to compare before and after.
#pragma once

#include "platform/draw/gl.h"

#include <array>

namespace testing_support {

struct GlState {
    std::array<float, 16> projection, modelview, texture;
    GLint projectionDepth, modelviewDepth, textureDepth, matrixMode, cullFace, binding2d,
        activeUnit;
    GLboolean texturing2d;
    std::array<float, 4> color;

    // The current context's state.
    static GlState read();
};

} // namespace testing_support
