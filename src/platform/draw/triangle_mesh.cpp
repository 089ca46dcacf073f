// triangle_mesh.cpp -- the mesh's bookkeeping.
#include "platform/draw/triangle_mesh.h"

#include <algorithm>

namespace fw {

void TriangleMesh::clear() {
    vertices_.clear();
    normals_.clear();
    colorsRgb_.clear();
    colorsRgba_.clear();
    texCoords_.clear();
    indices_.clear();
    indexBound_ = 0;
}

void TriangleMesh::appendTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    // Kept as we go so drawing can check the indices against the arrays without a pass over them.
    indexBound_ = std::max<std::size_t>(indexBound_, std::size_t(std::max({a, b, c})) + 1);
}

} // namespace fw
