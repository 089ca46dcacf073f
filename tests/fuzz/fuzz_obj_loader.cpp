// fuzz_obj_loader.cpp -- arbitrary bytes through ObjMeshLoader and load(): a mesh whose indices,
// normals and texture coordinates fit its vertices, or ObjLoadExc; anything else escapes and is a
// finding. The first byte picks load()'s options, the rest is the OBJ text.
#include "fuzz/fuzz_input.h"
#include "platform/draw/obj_mesh_loader.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>

namespace {

// Left open, off or on, as load() takes it.
std::optional<bool> choice(unsigned bits) {
    switch (bits % 3) {
    case 0:
        return std::nullopt;
    case 1:
        return false;
    default:
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned options = data[0];
    const std::optional<bool> normals = choice(options);
    const std::optional<bool> texCoords = choice(options / 3);
    const bool optimize = (options & 0x10) != 0;
    const bool includeUVs = (options & 0x20) == 0;
    const fw::DataSourceRef source = fw::dataSourceFromMemory(data + 1, size - 1, "fuzz.obj");
    try {
        const fw::ObjMeshLoader loader(source, includeUVs);
        fw::TriangleMesh mesh;
        loader.load(&mesh, normals, texCoords, optimize);
        const std::size_t vertices = mesh.getNumVertices();
        FUZZ_CHECK(mesh.getNumIndices() % 3 == 0,
                   std::to_string(mesh.getNumIndices()) + " indices");
        for (std::uint32_t index : mesh.getIndices())
            FUZZ_CHECK(index < vertices, "index " + std::to_string(index) + " of " +
                                             std::to_string(vertices) + " vertices");
        FUZZ_CHECK(mesh.getIndexBound() <= vertices, "index bound past the vertices");
        FUZZ_CHECK(mesh.getNormals().empty() || mesh.getNormals().size() == vertices,
                   std::to_string(mesh.getNormals().size()) + " normals");
        FUZZ_CHECK(mesh.getTexCoords().empty() || mesh.getTexCoords().size() == vertices,
                   std::to_string(mesh.getTexCoords().size()) + " texture coordinates");
        FUZZ_CHECK(includeUVs || mesh.getTexCoords().empty(), "texture coordinates were dropped");
        if (normals.has_value())
            FUZZ_CHECK(mesh.hasNormals() == (*normals && vertices > 0), "normals as asked");
        if (includeUVs && texCoords.has_value())
            FUZZ_CHECK(mesh.hasTexCoords() == (*texCoords && vertices > 0),
                       "texture coordinates as asked");
    } catch (const fw::ObjLoadExc&) {
    } catch (const std::bad_alloc&) {
        // Counts in the text may ask for more than memory holds.
    }
    return 0;
}
