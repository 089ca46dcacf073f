// compiled_mesh.cpp -- recording a mesh's draw into a display list, replaying and freeing it.
#include "platform/draw/compiled_mesh.h"

#include "platform/draw/draw.h"
#include "platform/draw/gl.h"

#include <SDL.h>

namespace fw {

CompiledMesh::~CompiledMesh() {
    if (list_ != 0 && SDL_GL_GetCurrentContext() == context_)
        glDeleteLists(list_, 1);
}

void CompiledMesh::draw() {
    if (!recorded_) {
        recorded_ = true;
        context_ = SDL_GL_GetCurrentContext();
        list_ = glGenLists(1);
        if (list_ != 0) {
            // The client-array calls take effect at once, as always; only the draw is recorded,
            // with the vertices it reads copied into the list.
            glNewList(list_, GL_COMPILE);
            drawMesh(mesh_);
            glEndList();
        }
    }
    if (list_ != 0)
        glCallList(list_);
    else
        drawMesh(mesh_);
}

} // namespace fw
