// compiled_mesh.h -- a mesh recorded once into a GL display list and replayed for every draw.
#pragma once

#include "platform/draw/triangle_mesh.h"

#include <cstdint>
#include <utility>

namespace fw {

// Draws what drawMesh draws for its mesh, the same pixels, with one call instead of handing GL
// the arrays again: worth it for a small mesh drawn hundreds of times a frame. The list is
// recorded at the first draw, in the GL context current then, and belongs to that context: the
// holder draws it only there, and lets it go before that context ends or after (a context that
// is gone took its lists with it; nothing is freed then, whichever context is current).
class CompiledMesh {
public:
    explicit CompiledMesh(TriangleMesh mesh) : mesh_(std::move(mesh)) {}
    ~CompiledMesh();
    CompiledMesh(const CompiledMesh&) = delete;
    CompiledMesh& operator=(const CompiledMesh&) = delete;

    void draw();

private:
    TriangleMesh mesh_;
    bool recorded_ = false;
    unsigned list_ = 0;         // 0 when GL had no list to give: the arrays are drawn instead
    std::uint64_t context_ = 0; // currentContextNumber() of the context the list belongs to
};

} // namespace fw
