// compiled_mesh.cpp -- recording a mesh's draw into a display list, replaying and freeing it.
#include "platform/draw/compiled_mesh.h"

#include "platform/draw/draw.h"
#include "platform/draw/gl.h"
#include "platform/window/window.h"

namespace fw {

CompiledMesh::~CompiledMesh() {
    // By the context's number, not its address: a context made after the recording's has ended
    // may have that one's address, and its own list of the same id would go.
    if (list_ != 0 && context_ != 0 && currentContextNumber() == context_)
        glDeleteLists(list_, 1);
}

void CompiledMesh::draw() {
    if (!recorded_) {
        recorded_ = true;
        context_ = currentContextNumber();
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
