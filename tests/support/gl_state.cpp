// gl_state.cpp -- reading back the GL state a draw may touch.
#include "support/gl_state.h"

namespace testing_support {

GlState GlState::read() {
    // Zero-initialised, then filled from the context that is current when called; matrices come
    // back in GL's column-major order, and texturing2d holds GL_TRUE or GL_FALSE.
    GlState s{};
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
    glGetFloatv(GL_TEXTURE_MATRIX, s.texture.data());
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &s.textureDepth);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding2d);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeUnit);
    s.texturing2d = glIsEnabled(GL_TEXTURE_2D);
    glGetFloatv(GL_CURRENT_COLOR, s.color.data());
    return s;
}

} // namespace testing_support
