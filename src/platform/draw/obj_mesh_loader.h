// obj_mesh_loader.h -- reads Wavefront OBJ text into a TriangleMesh.
#pragma once

#include "platform/draw/triangle_mesh.h"
#include "platform/process/resources.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace fw {

// Thrown when OBJ text cannot be parsed or refers to data it does not hold.
class ObjLoadExc : public std::runtime_error {
public:
    explicit ObjLoadExc(const std::string& message) : std::runtime_error(message) {}
};

// Parses the whole text when constructed (throws ObjLoadExc there), then fills meshes from it.
// Only faces count: lines, points, materials and vertex colours of the file are ignored, and no
// file is ever opened (a "mtllib" line is skipped).
class ObjMeshLoader {
public:
    // `includeUVs` false drops the texture coordinates of the file whatever load() asks for.
    explicit ObjMeshLoader(DataSourceRef source, bool includeUVs = true);
    ~ObjMeshLoader();
    ObjMeshLoader(ObjMeshLoader&&) noexcept;
    ObjMeshLoader& operator=(ObjMeshLoader&&) noexcept;

    // Whether any face of the file gives a normal / a texture coordinate.
    bool hasNormals() const;
    bool hasTexCoords() const;

    // Replaces the contents of `mesh`. Normals and texture coordinates are taken when asked for,
    // or, left open (nullopt), when the file has them; a corner without a normal then gets its
    // face's normal and one without a texture coordinate (0, 0). With `optimize`, corners with
    // the same combination of position, normal and texture-coordinate indices (of the attributes
    // loaded) share one vertex; without it every triangle corner is a vertex of its own. Polygons
    // are split into a fan around their first corner, so they keep their winding.
    void load(TriangleMesh* mesh, std::optional<bool> loadNormals = std::nullopt,
              std::optional<bool> loadTexCoords = std::nullopt, bool optimize = true) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
    bool includeUVs_;
};

} // namespace fw
