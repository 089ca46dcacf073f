// OBJ text into triangle meshes: merging, attributes left to the file, polygons, bad input.
#include "platform/draw/obj_mesh_loader.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <random>
#include <string>

namespace {

// A unit cube: every corner is shared by three faces, each face has its own normal, and the
// four texture coordinates go round each face in the same order, so corners 1 and 7 get the same
// texture coordinate on all three of their faces and the other six get three different ones.
const char* const kCube = R"(# cube
v -0.5 -0.5 -0.5
v  0.5 -0.5 -0.5
v  0.5  0.5 -0.5
v -0.5  0.5 -0.5
v -0.5 -0.5  0.5
v  0.5 -0.5  0.5
v  0.5  0.5  0.5
v -0.5  0.5  0.5
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 -1
vn 0 0 1
vn -1 0 0
vn 1 0 0
vn 0 -1 0
vn 0 1 0
g cube
f 1/1/1 4/2/1 3/3/1 2/4/1
f 5/1/2 6/2/2 7/3/2 8/4/2
f 1/1/3 5/2/3 8/3/3 4/4/3
f 2/1/4 3/2/4 7/3/4 6/4/4
f 1/1/5 2/2/5 6/3/5 5/4/5
f 4/1/6 8/2/6 7/3/6 3/4/6
)";

fw::DataSourceRef source(const std::string& text, const char* hint = "../resources/test.obj") {
    // The loader parses in its constructor, so the text only has to outlive that call; the
    // static keeps every test's bytes alive anyway.
    static std::vector<std::string> keep;
    keep.push_back(text);
    return fw::dataSourceFromMemory(keep.back().data(), keep.back().size(), hint);
}

fw::Vec3f triangleNormal(const fw::TriangleMesh& mesh, std::size_t t) {
    const auto& v = mesh.getVertices();
    const auto& i = mesh.getIndices();
    return glm::normalize(glm::cross(v[i[3 * t + 1]] - v[i[3 * t]], v[i[3 * t + 2]] - v[i[3 * t]]));
}

// Every index inside the vertices, and every attribute array either empty or one per vertex.
void expectConsistent(const fw::TriangleMesh& mesh, const std::string& what) {
    const std::size_t n = mesh.getNumVertices();
    EXPECT_EQ(mesh.getNumIndices() % 3, 0u) << what;
    for (std::uint32_t i : mesh.getIndices())
        ASSERT_LT(i, n) << what;
    EXPECT_TRUE(mesh.getNormals().empty() || mesh.getNormals().size() == n) << what;
    EXPECT_TRUE(mesh.getTexCoords().empty() || mesh.getTexCoords().size() == n) << what;
}

TEST(ObjMeshLoader, CubeVerticesMergeByTheAttributesLoaded) {
    struct Case {
        const char* name;
        bool includeUVs;
        std::optional<bool> normals, texCoords;
        bool optimize;
        std::size_t vertices;
        bool hasNormals, hasTexCoords;
    } cases[] = {
        {"left to the file", true, std::nullopt, std::nullopt, true, 24, true, true},
        {"positions and uvs", true, false, std::nullopt, true, 20, false, true},
        {"positions and normals", true, std::nullopt, false, true, 24, true, false},
        {"positions only", true, false, false, true, 8, false, false},
        {"uvs excluded by the loader", false, std::nullopt, true, true, 24, true, false},
        {"no merging", true, std::nullopt, std::nullopt, false, 36, true, true},
    };
    for (const Case& c : cases) {
        fw::ObjMeshLoader loader(source(kCube), c.includeUVs);
        fw::TriangleMesh mesh;
        loader.load(&mesh, c.normals, c.texCoords, c.optimize);
        EXPECT_EQ(mesh.getNumVertices(), c.vertices) << c.name;
        EXPECT_EQ(mesh.getNumTriangles(), 12u) << c.name;
        EXPECT_EQ(mesh.hasNormals(), c.hasNormals) << c.name;
        EXPECT_EQ(mesh.hasTexCoords(), c.hasTexCoords) << c.name;
        expectConsistent(mesh, c.name);
    }
}

TEST(ObjMeshLoader, MergedCornersKeepTheirOwnNormalsAndTheFacesWinding) {
    fw::ObjMeshLoader loader(source(kCube));
    fw::TriangleMesh mesh;
    loader.load(&mesh);
    ASSERT_EQ(mesh.getNumTriangles(), 12u);
    const auto& normals = mesh.getNormals();
    const auto& uvs = mesh.getTexCoords();
    const auto& idx = mesh.getIndices();
    for (std::size_t t = 0; t < mesh.getNumTriangles(); ++t) {
        const fw::Vec3f geometric = triangleNormal(mesh, t);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = idx[3 * t + k];
            // The file's normals point outwards, so a split that turned a triangle over shows here.
            EXPECT_NEAR(glm::dot(geometric, normals[i]), 1.0f, 1e-5f) << "triangle " << t;
            EXPECT_TRUE(uvs[i].x == 0.0f || uvs[i].x == 1.0f) << "triangle " << t;
        }
    }
}

TEST(ObjMeshLoader, AttributesOfOneGroupAreGivenToAllAndMadeWhereMissing) {
    // Three faces over the same three positions; the second and third have no normal and no
    // texture coordinate, and the second is turned over. Made normals come from each face, so
    // corners of different faces must not merge even where their indices agree.
    const char* text = R"(v 0 0 0
v 1 0 0
v 0 1 0
vt 0.25 0.75
vn 0 0 1
o lit
f 1/1/1 2/1/1 3/1/1
o plain
f 1 3 2
f 1 2 3
)";
    fw::ObjMeshLoader loader(source(text));
    EXPECT_TRUE(loader.hasNormals());
    EXPECT_TRUE(loader.hasTexCoords());
    fw::TriangleMesh mesh;
    loader.load(&mesh);
    ASSERT_EQ(mesh.getNumVertices(), 9u);
    ASSERT_EQ(mesh.getNumTriangles(), 3u);
    const struct {
        fw::Vec3f normal;
        fw::Vec2f uv;
    } faces[] = {{{0, 0, 1}, {0.25f, 0.75f}}, {{0, 0, -1}, {0, 0}}, {{0, 0, 1}, {0, 0}}};
    const auto& idx = mesh.getIndices();
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(mesh.getNormals()[idx[3 * f + k]], faces[f].normal) << "face " << f;
            EXPECT_EQ(mesh.getTexCoords()[idx[3 * f + k]], faces[f].uv) << "face " << f;
        }
}

TEST(ObjMeshLoader, PolygonsBecomeTrianglesOfTheSameWindingAndArea) {
    // A convex pentagon, counter-clockwise seen from +z, area 1 + 0.5 (a unit square and a roof).
    const char* text = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0.5 2 0\nv 0 1 0\nf 1 2 3 4 5\n";
    fw::ObjMeshLoader loader(source(text));
    fw::TriangleMesh mesh;
    loader.load(&mesh);
    ASSERT_EQ(mesh.getNumVertices(), 5u);
    ASSERT_EQ(mesh.getNumTriangles(), 3u);
    float area = 0;
    for (std::size_t t = 0; t < 3; ++t) {
        const auto& v = mesh.getVertices();
        const auto& i = mesh.getIndices();
        const fw::Vec3f c =
            glm::cross(v[i[3 * t + 1]] - v[i[3 * t]], v[i[3 * t + 2]] - v[i[3 * t]]);
        EXPECT_GT(c.z, 0.0f) << "triangle " << t << " turned over";
        area += 0.5f * c.z;
    }
    EXPECT_FLOAT_EQ(area, 1.5f);
}

TEST(ObjMeshLoader, FacesUpToTheParsersCornerLimitLoad) {
    // The parser counts a face's corners in a byte; 256 corners would silently merge faces.
    const auto polygon = [](int corners) {
        std::string text;
        for (int k = 0; k < corners; ++k)
            text += "v " + std::to_string(std::cos(k * 6.2831853 / corners)) + " " +
                    std::to_string(std::sin(k * 6.2831853 / corners)) + " 0\n";
        text += "f";
        for (int k = 1; k <= corners; ++k)
            text += " " + std::to_string(k);
        return text + "\nf 1 2 3\n";
    };
    fw::TriangleMesh mesh;
    fw::ObjMeshLoader(source(polygon(255))).load(&mesh);
    EXPECT_EQ(mesh.getNumTriangles(), 253u + 1u);
    EXPECT_THROW(fw::ObjMeshLoader{source(polygon(256))}, fw::ObjLoadExc);
}

TEST(ObjMeshLoader, BadTextThrowsWithTheResourceNamed) {
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"position past the end", tri + "f 1 2 4\n"},
        {"position index zero", tri + "f 0 1 2\n"},
        {"relative position before the first", tri + "f -4 1 2\n"},
        {"face with no positions at all", "f 1 2 3\n"},
        {"texture coordinate past the end", tri + "vt 0 0\nf 1/1 2/2 3/1\n"},
        {"normal past the end", tri + "vn 0 0 1\nf 1//1 2//1 3//3\n"},
        {"normal with no normals", tri + "f 1//1 2//1 3//1\n"},
    };
    for (const Case& c : cases) {
        try {
            fw::ObjMeshLoader loader(source(c.text, "../resources/bad.obj"));
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const fw::ObjLoadExc& e) {
            EXPECT_NE(std::string(e.what()).find("../resources/bad.obj"), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    EXPECT_THROW(fw::ObjMeshLoader(nullptr), fw::ObjLoadExc);
}

TEST(ObjMeshLoader, TextWithoutFacesGivesAnEmptyMesh) {
    for (const char* text : {"", "# nothing\n", "v 1 2 3\nvn 0 0 1\nl 1 1\np 1\n"}) {
        fw::TriangleMesh mesh;
        mesh.appendVertex(fw::Vec3f(9));
        fw::ObjMeshLoader(source(text)).load(&mesh);
        EXPECT_EQ(mesh.getNumVertices(), 0u) << text;
        EXPECT_EQ(mesh.getNumIndices(), 0u) << text;
    }
}

TEST(ObjMeshLoader, MangledTextEitherThrowsOrGivesAConsistentMesh) {
    // Deterministic mutations of the cube: bytes replaced by the characters OBJ syntax is made
    // of, binary bytes, cuts. Run under the sanitizers this finds reads out of bounds.
    const std::string cube = kCube;
    const std::string alphabet = std::string("0123456789-+/ .\n\tfvntlpgos#e") + '\0' + "\xff";
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        std::string text = cube;
        const int edits = 1 + int(random() % 6);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text[at] = char(random() % 256);
                break;
            default:
                text.resize(at + 1);
                break;
            }
        }
        try {
            fw::ObjMeshLoader loader(source(text));
            fw::TriangleMesh mesh;
            loader.load(&mesh, std::nullopt, std::nullopt, round % 2 == 0);
            expectConsistent(mesh, "round " + std::to_string(round));
        } catch (const fw::ObjLoadExc&) {
        }
    }
}

} // namespace
