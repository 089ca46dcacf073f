// obj_mesh_loader.cpp -- OBJ parsing with tinyobjloader, checking of its indices, and merging.
#include "platform/draw/obj_mesh_loader.h"

#include <tiny_obj_loader.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace fw {

namespace {

// One corner of a face: 0-based indices into the file's arrays, -1 where the corner has none.
struct Corner {
    int position;
    int normal;
    int texCoord;
};

// Which vertex a corner becomes. A corner whose normal is made from its face carries a negative
// normal key unique to that face, so it merges only within the face.
struct VertexKey {
    // These are 64-bit so that -2 - face fits for every face index; a field is -1 where that
    // attribute is left out of the vertex.
    std::int64_t position, normal, texCoord;
    bool operator==(const VertexKey& o) const {
        return position == o.position && normal == o.normal && texCoord == o.texCoord;
    }
};

struct VertexKeyHash {
    // Folds the three fields into one value, each step mixing in the bits built so far, so keys
    // with the same fields in a different order hash apart.
    std::size_t operator()(const VertexKey& k) const {
        std::uint64_t h = std::uint64_t(k.position) * 0x9E3779B97F4A7C15ull;
        h ^= std::uint64_t(k.normal) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= std::uint64_t(k.texCoord) + 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return std::size_t(h);
    }
};

// The path hint is empty when there is no source, which is how the constructor's null check
// reports it.
std::string failure(const DataSourceRef& source, const std::string& why) {
    std::string hint = source ? source->pathHint() : std::string();
    return "Failed to load OBJ '" + hint + "': " + why;
}

// Only the first line of tinyobjloader's error text is kept; an empty text becomes "parse error".
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? std::string("parse error") : line;
}

} // namespace

// The file's arrays after checking: every corner index is in range for its array, which is why
// load and faceNormal index without checks.
struct ObjMeshLoader::Parsed {
    std::vector<Vec3f> positions;
    std::vector<Vec3f> normals;
    std::vector<Vec2f> texCoords;
    std::vector<Corner> corners;
    // Face f holds corners [faceStarts[f], faceStarts[f + 1]).
    std::vector<std::size_t> faceStarts{0};
    bool anyNormals = false;
    bool anyTexCoords = false;

    // faceStarts begins as {0}, so a file with no faces counts 0 here, not a wrapped-around value.
    std::size_t faceCount() const { return faceStarts.size() - 1; }
    Vec3f faceNormal(std::size_t face) const;
};

// Newell's method: sound for any planar polygon, and zero for a degenerate one instead of NaN.
Vec3f ObjMeshLoader::Parsed::faceNormal(std::size_t face) const {
    Vec3f n(0.0f);
    const std::size_t begin = faceStarts[face], end = faceStarts[face + 1];
    // For the triangle (0,0,0), (1,0,0), (0,1,0), only the edge from (1,0,0) to (0,1,0) adds to z,
    // by (1-0)*(0+1) = 1, giving (0, 0, 1): counter-clockwise corners face the viewer.
    for (std::size_t i = begin; i < end; ++i) {
        const Vec3f& a = positions[std::size_t(corners[i].position)];
        // The last corner pairs with the first, closing the polygon.
        const Vec3f& b = positions[std::size_t(corners[i + 1 < end ? i + 1 : begin].position)];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Collinear or repeated corners sum to a zero vector, which is returned as is instead of
    // dividing by 0.
    return length > 0.0f && std::isfinite(length) ? n / length : Vec3f(0.0f);
}

// Parses and checks once; load can then build any number of meshes from the same Parsed data.
ObjMeshLoader::ObjMeshLoader(DataSourceRef source, bool includeUVs)
    : parsed_(std::make_unique<Parsed>()), includeUVs_(includeUVs) {
    if (!source)
        throw ObjLoadExc(failure(source, "no data source"));

    // LoadObj reads from a stream, so the bytes are copied into a string first.
    std::istringstream text(
        std::string(reinterpret_cast<const char*>(source->data()), source->size()));
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings, errors;
    // tinyobjloader's own triangulation reads positions through indices it has not checked yet,
    // so faces come back whole and are checked and split here.
    const bool parsed = tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, &text,
                                         nullptr, /*triangulate=*/false,
                                         /*default_vcols_fallback=*/false);
    // Warnings are dropped; only a failed parse throws.
    if (!parsed)
        throw ObjLoadExc(failure(source, firstLine(errors)));

    Parsed& p = *parsed_;
    // The i + 2 bound skips a trailing partial triple instead of reading past the array; the same
    // holds for the pairs of texture coordinates.
    for (std::size_t i = 0; i + 2 < attrib.vertices.size(); i += 3)
        p.positions.emplace_back(attrib.vertices[i], attrib.vertices[i + 1],
                                 attrib.vertices[i + 2]);
    for (std::size_t i = 0; i + 2 < attrib.normals.size(); i += 3)
        p.normals.emplace_back(attrib.normals[i], attrib.normals[i + 1], attrib.normals[i + 2]);
    for (std::size_t i = 0; i + 1 < attrib.texcoords.size(); i += 2)
        p.texCoords.emplace_back(attrib.texcoords[i], attrib.texcoords[i + 1]);

    // Negative indices fail here too. An absent normal or texture coordinate is -1 and is exempted
    // before this check, while a position is required.
    const auto inRange = [](int index, std::size_t count) {
        return index >= 0 && std::size_t(index) < count;
    };
    for (const tinyobj::shape_t& shape : shapes) {
        const tinyobj::mesh_t& mesh = shape.mesh;
        // The library keeps each face's corner count in a byte: a face of more than 255 corners
        // leaves the counts short of the indices, and its faces can no longer be told apart.
        const std::size_t counted = std::accumulate(mesh.num_face_vertices.begin(),
                                                    mesh.num_face_vertices.end(), std::size_t(0));
        // The sum of the byte-sized counts only falls short of the real index count when a count
        // wrapped past 255.
        if (counted != mesh.indices.size())
            throw ObjLoadExc(failure(source, "a face has more than 255 corners"));

        std::size_t next = 0;
        for (unsigned char cornerCount : mesh.num_face_vertices) {
            for (std::size_t k = 0; k < cornerCount; ++k, ++next) {
                const tinyobj::index_t& idx = mesh.indices[next];
                if (!inRange(idx.vertex_index, p.positions.size()))
                    throw ObjLoadExc(failure(source, "a face refers to a missing position"));
                if (idx.normal_index != -1 && !inRange(idx.normal_index, p.normals.size()))
                    throw ObjLoadExc(failure(source, "a face refers to a missing normal"));
                if (idx.texcoord_index != -1 && !inRange(idx.texcoord_index, p.texCoords.size()))
                    throw ObjLoadExc(
                        failure(source, "a face refers to a missing texture coordinate"));
                // One corner with a normal is enough to mark the whole file as having normals;
                // corners without one get a made normal in load.
                p.anyNormals |= idx.normal_index != -1;
                p.anyTexCoords |= idx.texcoord_index != -1;
                p.corners.push_back({idx.vertex_index, idx.normal_index, idx.texcoord_index});
            }
            // Faces with fewer than 3 corners are kept here; load's fan yields no triangle for
            // them.
            p.faceStarts.push_back(p.corners.size());
        }
    }
}

// These are defaulted here, where Parsed is a complete type, as destroying or moving the
// unique_ptr requires.
ObjMeshLoader::~ObjMeshLoader() = default;
ObjMeshLoader::ObjMeshLoader(ObjMeshLoader&&) noexcept = default;
ObjMeshLoader& ObjMeshLoader::operator=(ObjMeshLoader&&) noexcept = default;

bool ObjMeshLoader::hasNormals() const {
    return parsed_->anyNormals;
}
bool ObjMeshLoader::hasTexCoords() const {
    return parsed_->anyTexCoords;
}

void ObjMeshLoader::load(TriangleMesh* mesh, std::optional<bool> loadNormals,
                         std::optional<bool> loadTexCoords, bool optimize) const {
    // A null mesh is ignored; otherwise the mesh's previous contents are cleared.
    if (!mesh)
        return;
    mesh->clear();
    const Parsed& p = *parsed_;
    // An unset option defaults to whether any corner in the file carried that attribute.
    const bool withNormals = loadNormals.value_or(p.anyNormals);
    // With includeUVs_ false, no texture coordinates are written, even when true is asked for.
    const bool withTexCoords = includeUVs_ && loadTexCoords.value_or(p.anyTexCoords);

    // The map runs across faces, so corners of different faces that share position and attributes
    // become one vertex.
    std::unordered_map<VertexKey, std::uint32_t, VertexKeyHash> merged;
    if (optimize)
        merged.reserve(p.corners.size());
    std::vector<std::uint32_t> faceVertices;

    for (std::size_t face = 0; face < p.faceCount(); ++face) {
        const std::size_t begin = p.faceStarts[face], end = p.faceStarts[face + 1];
        bool madeNormal = false;
        Vec3f madeNormalValue(0.0f);
        // Appends one vertex with the attributes chosen and returns its index. The face normal is
        // computed at most once per face, on the first corner that lacks a file normal; a corner
        // without a texture coordinate gets (0, 0).
        const auto emit = [&](const Corner& c) {
            mesh->appendVertex(p.positions[std::size_t(c.position)]);
            if (withNormals) {
                if (c.normal >= 0) {
                    mesh->appendNormal(p.normals[std::size_t(c.normal)]);
                } else {
                    if (!madeNormal) {
                        madeNormalValue = p.faceNormal(face);
                        madeNormal = true;
                    }
                    mesh->appendNormal(madeNormalValue);
                }
            }
            if (withTexCoords)
                mesh->appendTexCoord(c.texCoord >= 0 ? p.texCoords[std::size_t(c.texCoord)]
                                                     : Vec2f(0.0f));
            return std::uint32_t(mesh->getNumVertices() - 1);
        };

        if (optimize) {
            faceVertices.clear();
            for (std::size_t i = begin; i < end; ++i) {
                const Corner& c = p.corners[i];
                // The normal key is -1 with normals off, so corners differing only in normal
                // merge. A made normal keys as -2 - face (face 0 gives -2, face 3 gives -5), which
                // never equals -1 or a file index.
                const VertexKey key{c.position,
                                    !withNormals    ? -1
                                    : c.normal >= 0 ? c.normal
                                                    : -2 - std::int64_t(face),
                                    withTexCoords ? c.texCoord : -1};
                auto found = merged.find(key);
                if (found == merged.end())
                    found = merged.emplace(key, emit(c)).first;
                faceVertices.push_back(found->second);
            }
            // This is a fan around the first corner: a pentagon's corners 0 to 4 give (0,1,2),
            // (0,2,3), (0,3,4).
            for (std::size_t k = 1; k + 1 < faceVertices.size(); ++k)
                mesh->appendTriangle(faceVertices[0], faceVertices[k], faceVertices[k + 1]);
        } else {
            // Without merging, each triangle emits three new vertices, repeating the first corner
            // every time; a quad gives 6 vertices.
            for (std::size_t k = begin + 1; k + 1 < end; ++k) {
                const std::uint32_t a = emit(p.corners[begin]);
                const std::uint32_t b = emit(p.corners[k]);
                const std::uint32_t c = emit(p.corners[k + 1]);
                mesh->appendTriangle(a, b, c);
            }
        }
    }
}

} // namespace fw
