// triangle_mesh.h -- an indexed triangle mesh with optional per-vertex normals, colours and uvs.
#pragma once

#include "platform/math/math_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

// Positions with optional attributes, each either empty or one entry per vertex, and three
// 32-bit indices per triangle. Held in plain arrays so drawMesh hands them to GL as they are.
class TriangleMesh {
public:
    void clear();

    void appendVertex(const Vec3f& position) { vertices_.push_back(position); }
    void appendNormal(const Vec3f& normal) { normals_.push_back(normal); }
    void appendColorRgb(const Vec3f& rgb) { colorsRgb_.push_back(rgb); }
    void appendColorRgba(const ColorA& rgba) { colorsRgba_.push_back(rgba); }
    void appendTexCoord(const Vec2f& uv) { texCoords_.push_back(uv); }
    void appendTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    const std::vector<Vec3f>& getVertices() const { return vertices_; }
    const std::vector<Vec3f>& getNormals() const { return normals_; }
    const std::vector<Vec3f>& getColorsRGB() const { return colorsRgb_; }
    const std::vector<ColorA>& getColorsRGBA() const { return colorsRgba_; }
    const std::vector<Vec2f>& getTexCoords() const { return texCoords_; }
    const std::vector<std::uint32_t>& getIndices() const { return indices_; }

    std::size_t getNumVertices() const { return vertices_.size(); }
    std::size_t getNumIndices() const { return indices_.size(); }
    std::size_t getNumTriangles() const { return indices_.size() / 3; }

    bool hasNormals() const { return !normals_.empty(); }
    bool hasColorsRGB() const { return !colorsRgb_.empty(); }
    bool hasColorsRGBA() const { return !colorsRgba_.empty(); }
    bool hasTexCoords() const { return !texCoords_.empty(); }

    // One past the largest index appended (0 for no triangles): the vertex count the indices need.
    std::size_t getIndexBound() const { return indexBound_; }

private:
    std::vector<Vec3f> vertices_;
    std::vector<Vec3f> normals_;
    std::vector<Vec3f> colorsRgb_;
    std::vector<ColorA> colorsRgba_;
    std::vector<Vec2f> texCoords_;
    std::vector<std::uint32_t> indices_;
    std::size_t indexBound_ = 0;
};

} // namespace fw
