// The embedded assets: exactly the ones the game asks for, each in the format its decoder expects.
#include "platform/process/embedded_table.h"
#include "platform/process/resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// One asset the game loads, identified by its resource type and numeric id; the table test matches
// each embedded entry to a request by that pair.
struct Request {
    const char* type;
    int id;
    const char* file; // behind "../resources/"; null where the caller picks its own name
};

// Every resource the game loads. The options panel names its font itself.
const Request kRequests[] = {
    {"RZ_OBJ", 130, "cube.obj"},
    {"RZ_OBJ", 132, "sphere.obj"},
    {"RZ_OBJ", 133, "square.obj"},
    {"RZ_TEX", 136, "ready.png"},
    {"RZ_TEX", 137, "go.png"},
    {"RZ_TEX", 138, "p1_wins.png"},
    {"RZ_TEX", 139, "p2_wins.png"},
    {"RZ_TEX", 140, "p3_wins.png"},
    {"RZ_TEX", 141, "p4_wins.png"},
    {"RZ_TEX", 142, "player.png"},
    {"RZ_TEX", 143, "title.png"},
    {"RZ_TEX", 150, "s0.png"},
    {"RZ_TEX", 151, "s1.png"},
    {"RZ_TEX", 152, "s2.png"},
    {"RZ_TEX", 153, "s3.png"},
    {"RZ_TEX", 154, "s4.png"},
    {"RZ_TEX", 155, "s5.png"},
    {"RZ_TEX", 156, "s6.png"},
    {"RZ_TEX", 157, "s7.png"},
    {"RZ_TEX", 158, "s8.png"},
    {"RZ_TEX", 159, "s9.png"},
    {"RZ_AUDIO", 160, "Hit_Hurt1.wav"},
    {"RZ_AUDIO", 161, "Hit_Hurt2.wav"},
    {"RZ_AUDIO", 162, "Explosion1.wav"},
    {"RZ_AUDIO", 163, "Explosion2.wav"},
    {"RZ_AUDIO", 164, "Explosion3.wav"},
    {"RZ_AUDIO", 170, "BG_intro.wav"},
    {"RZ_AUDIO", 171, "BG1.wav"},
    {"RZ_AUDIO", 172, "BG2.wav"},
    {"RZ_AUDIO", 173, "BG3.wav"},
    {"RZ_AUDIO", 174, "BG4.wav"},
    {"RZ_AUDIO", 175, "BG5.wav"},
    {"RZ_AUDIO", 176, "BG6.wav"},
    {"RZ_AUDIO", 177, "BG7.wav"},
    {"RZ_AUDIO", 178, "BG8.wav"},
    {"RZ_FONT", 128, nullptr},
    {"RZ_FONT", 129, "ProggySquare.ttf"},
};

// Builds the path hint that an embedded entry carries, e.g. "cube.obj" becomes
// "../resources/cube.obj"; the table test compares against it and load passes it on.
std::string hintOf(const std::string& file) {
    return "../resources/" + file;
}

// Fetches an embedded asset through the same loadEmbeddedResource call the game uses, giving the
// hint built from the file name, the id and the type string.
fw::DataSourceRef load(const char* type, int id, const std::string& file) {
    return fw::loadEmbeddedResource(hintOf(file), id, type);
}

// Compares the embedded table with kRequests in both directions: each entry must be requested,
// appear once, carry the expected hint and hold bytes; each request must have an entry.
TEST(AssetTable, HoldsExactlyTheRequestedAssetsUnderTheirHints) {
    // Maps (type, id) to its request so each embedded entry is looked up in one step.
    std::map<std::pair<std::string, int>, const Request*> wanted;
    for (const Request& r : kRequests)
        wanted[{r.type, r.id}] = &r;
    // Collects every key met in the table, both to catch an entry listed twice and, after the
    // loop, to find requests with no entry.
    std::set<std::pair<std::string, int>> seen;
    for (std::size_t i = 0; i < fw::embeddedEntryCount; ++i) {
        const fw::EmbeddedEntry& e = fw::embeddedEntries[i];
        const std::pair<std::string, int> key{e.type, e.id};
        // insert reports false in .second when the key is already present, which marks a duplicate
        // entry.
        EXPECT_TRUE(seen.insert(key).second) << "listed twice: " << e.type << " " << e.id;
        auto it = wanted.find(key);
        if (it == wanted.end()) {
            ADD_FAILURE() << "nothing asks for " << e.type << " " << e.id << " (" << e.pathHint
                          << ")";
            // An unrequested entry has no expected hint, so the remaining checks are skipped for
            // it.
            continue;
        }
        const std::string hint = e.pathHint;
        // A request with a null file fixes only the extension, so the hint must end in ".ttf".
        if (it->second->file)
            EXPECT_EQ(hint, hintOf(it->second->file)) << e.type << " " << e.id;
        else
            EXPECT_EQ(hint.substr(hint.size() - 4), ".ttf") << e.type << " " << e.id;
        // end minus begin is the entry's byte count; zero would mean nothing was embedded under
        // that key.
        EXPECT_GT(e.end - e.begin, 0) << e.type << " " << e.id << " is empty";
    }
    // The reverse check: a request that never showed up in the table fails here.
    for (const Request& r : kRequests)
        EXPECT_TRUE(seen.count({r.type, r.id})) << "missing: " << r.type << " " << r.id;
}

// ---- Pictures

struct SurfaceDeleter {
    // Lets unique_ptr release SDL surfaces with SDL_FreeSurface when a Surface goes out of scope.
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Decoded to RGBA bytes in memory order, whatever the file's own layout.
Surface decodePng(const fw::DataSource& src) {
    SDL_RWops* rw = SDL_RWFromConstMem(src.data(), static_cast<int>(src.size()));
    // Passing 1 makes SDL_image close the RWops itself, so nothing else frees rw.
    Surface raw(IMG_LoadTyped_RW(rw, 1, "PNG"));
    if (!raw)
        return nullptr;
    // RGBA32 puts R, G, B, A in that byte order in memory on any host, which alphaAt and pixelAt
    // rely on; raw is freed on return, and a failed conversion yields a null Surface.
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Reads the alpha byte of pixel (x, y): rows are pitch bytes apart and pixels four bytes wide,
// e.g. (2, 1) with pitch 256 is byte 256 + 8 + 3 = 267.
std::uint8_t alphaAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
}

// Packs a pixel's bytes with red lowest and alpha highest, so callers read alpha with >> 24.
std::uint32_t pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// PNG stores IHDR's width and height big-endian; bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The pixel size one texture must have, checked both in its IHDR header and after decoding.
struct PictureCase {
    int id;
    const char* file;
    int width, height;
};

const PictureCase kPictures[] = {
    {143, "title.png", 64, 16},   {136, "ready.png", 64, 16},    {137, "go.png", 64, 16},
    {138, "p1_wins.png", 64, 16}, {139, "p2_wins.png", 64, 16},  {140, "p3_wins.png", 64, 16},
    {141, "p4_wins.png", 64, 16}, {142, "player.png", 256, 256}, {150, "s0.png", 16, 16},
    {151, "s1.png", 16, 16},      {152, "s2.png", 16, 16},       {153, "s3.png", 16, 16},
    {154, "s4.png", 16, 16},      {155, "s5.png", 16, 16},       {156, "s6.png", 16, 16},
    {157, "s7.png", 16, 16},      {158, "s8.png", 16, 16},       {159, "s9.png", 16, 16},
};

// Checks each picture's raw header first, so a wrong format is reported as such, then decodes it
// and looks at its alpha.
TEST(AssetPictures, AreEightBitRgbaPngsOfTheirSizeWithTransparency) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.file);
        const auto src = load("RZ_TEX", c.id, c.file);
        // 33 bytes cover the 8-byte signature, IHDR's length and type (8), its 13 data bytes and
        // its CRC (4), so every header read below stays inside the data.
        ASSERT_GE(src->size(), 33u);
        const unsigned char* d = src->data();
        // Signature, then the IHDR chunk: width, height, bit depth, colour type 6 (RGBA).
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(d) + 1, 3), "PNG");
        // After the 8-byte signature and 4-byte length the chunk type sits at offset 12; width
        // follows at 16, height at 20, bit depth at 24 and colour type at 25.
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(d) + 12, 4), "IHDR");
        EXPECT_EQ(bigEndian32(d + 16), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(bigEndian32(d + 20), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(d[24], 8) << "bit depth";
        EXPECT_EQ(d[25], 6) << "colour type";

        // A valid header can still front a broken stream, so the picture is also decoded and its
        // decoded size compared.
        const Surface img = decodePng(*src);
        ASSERT_TRUE(img) << IMG_GetError();
        ASSERT_EQ(img->w, c.width);
        ASSERT_EQ(img->h, c.height);
        // Only alpha 0 and alpha 255 are counted; partly transparent pixels count for neither.
        int clear = 0;
        int opaque = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                clear += alphaAt(img.get(), x, y) == 0;
                opaque += alphaAt(img.get(), x, y) == 255;
            }
        EXPECT_GT(clear, 0) << "no transparent pixel";
        EXPECT_GT(opaque, 0) << "nothing drawn";
    }
}

TEST(AssetPictures, PlayerSheetHoldsTheShipAndItsThrustCells) {
    const Surface sheet = decodePng(*load("RZ_TEX", 142, "player.png"));
    ASSERT_TRUE(sheet) << IMG_GetError();
    constexpr int kCell = 32;
    // Cells are numbered row by row, eight to a row of the 256-pixel sheet: cell 33 starts at (32,
    // 128).
    auto cellPixel = [&](int cell, int x, int y) {
        return pixelAt(sheet.get(), (cell % 8) * kCell + x, (cell / 8) * kCell + y);
    };
    // Counts the pixels with any alpha in one row of a cell.
    auto opaqueInRow = [&](int cell, int y) {
        int n = 0;
        for (int x = 0; x < kCell; ++x)
            n += (cellPixel(cell, x, y) >> 24) != 0;
        return n;
    };
    // Cells 32 to 47 fill the sheet's fifth and sixth rows of cells; cell 32 is the reference the
    // others are compared with.
    for (int cell = 32; cell <= 47; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        int drawn = 0;
        for (int y = 0; y < kCell; ++y)
            drawn += opaqueInRow(cell, y);
        // More than 100 drawn pixels, about a tenth of a cell's 1024, count as a ship.
        EXPECT_GT(drawn, 100) << "no ship";
        // Nearest sampling at a cell's edge must not pick up its neighbour.
        for (int i = 0; i < kCell; ++i) {
            EXPECT_EQ(cellPixel(cell, i, 0) >> 24, 0u) << "top edge at " << i;
            EXPECT_EQ(cellPixel(cell, i, kCell - 1) >> 24, 0u) << "bottom edge at " << i;
            EXPECT_EQ(cellPixel(cell, 0, i) >> 24, 0u) << "left edge at " << i;
            EXPECT_EQ(cellPixel(cell, kCell - 1, i) >> 24, 0u) << "right edge at " << i;
        }
        if (cell == 32)
            continue;
        // Stops at the first differing pixel, so only an exact copy of cell 32 fails.
        bool differs = false;
        for (int y = 0; y < kCell && !differs; ++y)
            for (int x = 0; x < kCell && !differs; ++x)
                differs = cellPixel(cell, x, y) != cellPixel(32, x, y);
        EXPECT_TRUE(differs) << "shows no exhaust";
    }
    // Pointing up: the resting ship's topmost row is its narrow nose, not the width of its wings.
    int top = 0;
    // Skips empty rows from the top to reach the first drawn one.
    while (top < kCell && opaqueInRow(32, top) == 0)
        ++top;
    int widest = 0;
    for (int y = 0; y < kCell; ++y)
        widest = std::max(widest, opaqueInRow(32, y));
    // The nose row must be under a quarter of the widest row: 4 pixels against 20 passes, 5
    // against 20 does not.
    EXPECT_LT(opaqueInRow(32, top) * 4, widest);
}

// ---- Sounds

struct Wav {
    // Filled by SDL_LoadWAV_RW with the rate, sample format and channel count the file declares.
    SDL_AudioSpec format{};
    std::vector<std::int16_t> samples; // interleaved
    // A frame holds one sample per channel, so 8 stereo samples make 4 frames; zero channels gives
    // 0 instead of dividing by zero.
    std::size_t frames() const { return format.channels ? samples.size() / format.channels : 0; }
};

// The buffer is read as 16-bit samples and copied into out before SDL_FreeWAV releases it, so out
// owns its data; the format itself is checked by the caller.
bool decodeWav(const fw::DataSource& src, Wav& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(src.data(), static_cast<int>(src.size()));
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &out.format, &buf, &len))
        return false;
    const auto* s = reinterpret_cast<const std::int16_t*>(buf);
    // len counts bytes, so len / 2 samples; an odd trailing byte is dropped.
    out.samples.assign(s, s + len / 2);
    SDL_FreeWAV(buf);
    return true;
}

// The channel count and length range in seconds one sound must have.
struct SoundCase {
    int id;
    const char* file;
    int channels;
    double minSeconds, maxSeconds; // equal for clips that must be exact
};

// The music sits on a grid of 16/3 s: the intro three quarters of it, each loop five quarters.
const SoundCase kSounds[] = {
    {160, "Hit_Hurt1.wav", 1, 0.15, 0.3},    {161, "Hit_Hurt2.wav", 1, 0.15, 0.3},
    {162, "Explosion1.wav", 1, 0.1, 1.5},    {163, "Explosion2.wav", 1, 0.1, 1.5},
    {164, "Explosion3.wav", 1, 0.1, 1.5},    {170, "BG_intro.wav", 2, 4.0, 4.0},
    {171, "BG1.wav", 2, 20.0 / 3, 20.0 / 3}, {172, "BG2.wav", 2, 20.0 / 3, 20.0 / 3},
    {173, "BG3.wav", 2, 20.0 / 3, 20.0 / 3}, {174, "BG4.wav", 2, 20.0 / 3, 20.0 / 3},
    {175, "BG5.wav", 2, 20.0 / 3, 20.0 / 3}, {176, "BG6.wav", 2, 20.0 / 3, 20.0 / 3},
    {177, "BG7.wav", 2, 20.0 / 3, 20.0 / 3}, {178, "BG8.wav", 2, 20.0 / 3, 20.0 / 3},
};

// Checks rate, sample format and channel count, then the length in frames at 44100 Hz.
TEST(AssetSounds, AreSixteenBitPcmAt44100HzOfTheirLength) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        Wav wav;
        ASSERT_TRUE(decodeWav(*load("RZ_AUDIO", c.id, c.file), wav)) << SDL_GetError();
        EXPECT_EQ(wav.format.freq, 44100);
        EXPECT_EQ(wav.format.format, AUDIO_S16LSB);
        EXPECT_EQ(wav.format.channels, c.channels);
        if (c.minSeconds == c.maxSeconds) {
            // 20/3 s at 44100 Hz is 294000 frames; lround keeps a product just under it from
            // truncating to 293999.
            EXPECT_EQ(wav.frames(), static_cast<std::size_t>(std::lround(c.minSeconds * 44100)));
        } else {
            // Range bounds truncate: 0.15 s asks for at least 6615 frames and 0.3 s allows at most
            // 13230.
            EXPECT_GE(wav.frames(), static_cast<std::size_t>(c.minSeconds * 44100));
            EXPECT_LE(wav.frames(), static_cast<std::size_t>(c.maxSeconds * 44100));
        }
    }
}

TEST(AssetSounds, NeverClipAndStartAndEndAtSilence) {
    // A jump from silence to more than this at the first or last sample is heard as a click.
    constexpr int kNearSilence = 64;
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        Wav wav;
        ASSERT_TRUE(decodeWav(*load("RZ_AUDIO", c.id, c.file), wav)) << SDL_GetError();
        // Guards the direct reads of the first and last frame below.
        ASSERT_GT(wav.frames(), 0u);
        int peak = 0;
        for (std::int16_t s : wav.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // A peak of 32767 means full scale was reached, taken as clipping; 3000 is the floor for
        // being audible.
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_GT(peak, 3000) << "hardly audible";
        const int ch = wav.format.channels;
        // Samples are interleaved, so the first frame is samples 0 to ch-1 and the last frame the
        // final ch; for 10 stereo samples those are 8 and 9.
        for (int k = 0; k < ch; ++k) {
            EXPECT_LE(std::abs(wav.samples[k]), kNearSilence) << "channel " << k << " starts";
            EXPECT_LE(std::abs(wav.samples[wav.samples.size() - ch + k]), kNearSilence)
                << "channel " << k << " ends";
        }
    }
}

// ---- Meshes

struct Vec3 {
    double x, y, z;
};
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    // Right-hand cross product: for corners ordered counter-clockwise as seen from outside, it
    // points outward.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}

// A parsed OBJ with every shape's triangle corners in one list; each corner indexes attrib's flat
// arrays, three floats per position or normal.
struct Mesh {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::index_t> corners; // three per triangle
    Vec3 position(const tinyobj::index_t& i) const {
        const auto& v = attrib.vertices;
        return {v[3 * i.vertex_index], v[3 * i.vertex_index + 1], v[3 * i.vertex_index + 2]};
    }
    Vec3 normal(const tinyobj::index_t& i) const {
        const auto& n = attrib.normals;
        return {n[3 * i.normal_index], n[3 * i.normal_index + 1], n[3 * i.normal_index + 2]};
    }
};

// Parses OBJ text and accepts only triangle faces, appending each shape's corners in order so each
// run of three consecutive corners is one triangle.
bool parseObj(const fw::DataSource& src, Mesh& out, std::string& error) {
    tinyobj::ObjReader reader;
    // ObjReader parses from a string, so the bytes are copied into one; the empty second argument
    // supplies no material text.
    const std::string text(reinterpret_cast<const char*>(src.data()), src.size());
    if (!reader.ParseFromString(text, "")) {
        error = reader.Error();
        return false;
    }
    out.attrib = reader.GetAttrib();
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        // A face of any other size rejects the whole mesh, since the loops below step through
        // corners three at a time.
        for (unsigned char n : shape.mesh.num_face_vertices)
            if (n != 3) {
                error = "a face is not a triangle";
                return false;
            }
        out.corners.insert(out.corners.end(), shape.mesh.indices.begin(), shape.mesh.indices.end());
    }
    return true;
}

// A mesh's allowed triangle count and its kind, which picks the expected z extent, the outward
// direction and whether edges are paired.
struct MeshCase {
    int id;
    const char* file;
    std::size_t minTriangles, maxTriangles;
    bool closed; // a solid about the origin; otherwise the flat square facing +z
};

const MeshCase kMeshes[] = {
    {130, "cube.obj", 12, 12, true},
    // Every pellet in flight draws its sphere twice a frame; with fewer than 36 triangles its
    // outline shows corners at the closest camera in full screen.
    {132, "sphere.obj", 36, 120, true},
    {133, "square.obj", 2, 2, false},
};

TEST(AssetMeshes, SpanTheUnitBoxWithOutwardNormalsAndCounterClockwiseFaces) {
    for (const MeshCase& c : kMeshes) {
        SCOPED_TRACE(c.file);
        Mesh mesh;
        std::string error;
        ASSERT_TRUE(parseObj(*load("RZ_OBJ", c.id, c.file), mesh, error)) << error;
        // Three corners per triangle, as parseObj ensures.
        const std::size_t triangles = mesh.corners.size() / 3;
        EXPECT_GE(triangles, c.minTriangles);
        EXPECT_LE(triangles, c.maxTriangles);

        // Starts far outside the expected extent so the first vertex sets both bounds.
        std::array<double, 3> lo{1e9, 1e9, 1e9};
        std::array<double, 3> hi{-1e9, -1e9, -1e9};
        // Positions are stored flat as x, y, z; i + 2 < size leaves out a partial trailing triple.
        for (std::size_t i = 0; i + 2 < mesh.attrib.vertices.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min<double>(lo[k], mesh.attrib.vertices[i + k]);
                hi[k] = std::max<double>(hi[k], mesh.attrib.vertices[i + k]);
            }
        // Every mesh spans -0.5 to 0.5 in x and y; in z the solids span the same, while the square
        // lies at 0.
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(lo[k], -0.5, 1e-6) << "axis " << k;
            EXPECT_NEAR(hi[k], 0.5, 1e-6) << "axis " << k;
        }
        EXPECT_NEAR(lo[2], c.closed ? -0.5 : 0.0, 1e-6);
        EXPECT_NEAR(hi[2], c.closed ? 0.5 : 0.0, 1e-6);

        // Each directed edge once: every edge is shared by two faces wound the same way round.
        std::map<std::pair<int, int>, int> edges;
        for (std::size_t t = 0; t < triangles; ++t) {
            const tinyobj::index_t* f = &mesh.corners[3 * t];
            const Vec3 a = mesh.position(f[0]);
            const Vec3 b = mesh.position(f[1]);
            const Vec3 d = mesh.position(f[2]);
            // The cross product's length is twice the triangle's area, so a near-zero length marks
            // a degenerate triangle.
            const Vec3 n = cross(b - a, d - a);
            ASSERT_GT(length(n), 1e-9) << "degenerate triangle " << t;
            // For a solid about the origin the centroid points away from the centre, so a face
            // wound outward has a positive dot product with it; the square must face +z instead.
            const Vec3 centre{(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3, (a.z + b.z + d.z) / 3};
            const Vec3 outward = c.closed ? centre : Vec3{0, 0, 1};
            EXPECT_GT(dot(n, outward), 0) << "triangle " << t << " is wound clockwise";
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(f[k].normal_index, 0) << "triangle " << t << " has no normals";
                const Vec3 vn = mesh.normal(f[k]);
                // Vertex normals must be unit length within 1e-3 and lean to the face's side.
                EXPECT_NEAR(length(vn), 1.0, 1e-3) << "triangle " << t;
                EXPECT_GT(dot(vn, n), 0) << "normal against triangle " << t;
                // Counts directed edges a to b, b to c and c to a by vertex index, so faces must
                // share vertex indices for the pairing to be seen.
                ++edges[{f[k].vertex_index, f[(k + 1) % 3].vertex_index}];
            }
        }
        // Only the solids are checked; the square's border edges have no second face.
        if (c.closed)
            for (const auto& [e, count] : edges) {
                EXPECT_EQ(count, 1) << "edge " << e.first << "-" << e.second;
                // A missing reverse edge means no face lies on its other side, a hole in the
                // surface.
                EXPECT_EQ(edges.count({e.second, e.first}), 1u)
                    << "open edge " << e.first << "-" << e.second;
            }
    }
}

// Each corner lies on the radius-0.5 sphere within 1e-5, and dot(p, n) / |p| is the cosine between
// a unit normal and the radius, so 0.999 allows about 2.6 degrees.
TEST(AssetMeshes, SphereIsRoundAndItsNormalsRadial) {
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(parseObj(*load("RZ_OBJ", 132, "sphere.obj"), mesh, error)) << error;
    for (const tinyobj::index_t& i : mesh.corners) {
        const Vec3 p = mesh.position(i);
        const Vec3 n = mesh.normal(i);
        EXPECT_NEAR(length(p), 0.5, 1e-5);
        EXPECT_GT(dot(p, n) / length(p), 0.999);
    }
}

// The outline of the vertices seen along -z: the convex hull of their (x, y), counter-clockwise.
std::vector<std::pair<double, double>> outlineFromAbove(const tinyobj::attrib_t& attrib) {
    using Point = std::pair<double, double>;
    // Only x and y are kept, so vertices stacked along z become equal points.
    std::vector<Point> points;
    for (std::size_t i = 0; i + 2 < attrib.vertices.size(); i += 3)
        points.emplace_back(attrib.vertices[i], attrib.vertices[i + 1]);
    // The monotone-chain hull below needs points ordered by x then y, which pair ordering gives.
    std::sort(points.begin(), points.end());
    // A positive cross product of o to a and o to b is a left turn; the 1e-12 margin treats
    // collinear and repeated points as not turning, so they drop out.
    const auto turnsLeft = [](const Point& o, const Point& a, const Point& b) {
        return (a.first - o.first) * (b.second - o.second) -
                   (a.second - o.second) * (b.first - o.first) >
               1e-12;
    };
    std::vector<Point> hull;
    // Ascending points build the lower chain, reversed ones the upper; start keeps the second pass
    // from popping the first chain. The four corners of a square at ±0.5 come out as (-.5,-.5),
    // (.5,-.5), (.5,.5), (-.5,.5).
    for (int pass = 0; pass < 2; ++pass) { // lower chain, then upper
        const std::size_t start = hull.size();
        for (const Point& p : points) {
            while (hull.size() >= start + 2 && !turnsLeft(hull[hull.size() - 2], hull.back(), p))
                hull.pop_back();
            hull.push_back(p);
        }
        // Drops each chain's last point, which begins the other chain; after the second pass that
        // is the first point.
        hull.pop_back(); // the other chain starts there
        std::reverse(points.begin(), points.end());
    }
    return hull;
}

// The camera looks down the sphere's axis, and a pellet only turns about it, so what a player
// sees of a pellet is its outline from above: the mesh was chosen for an octagon there, as round
// as the outline of the finer sphere it replaced (inradius over circumradius cos 22.5 degrees,
// 0.924). The same vertices about another axis give a less round one (0.851 for x).
TEST(AssetMeshes, SphereOutlineSeenByTheCameraIsRound) {
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(parseObj(*load("RZ_OBJ", 132, "sphere.obj"), mesh, error)) << error;
    const auto outline = outlineFromAbove(mesh.attrib);
    // Fewer than three corners enclose no area, and the inradius below would mean nothing.
    ASSERT_GE(outline.size(), 3u);
    double circumradius = 0;
    double inradius = 1e9;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto& [ax, ay] = outline[i];
        const auto& [bx, by] = outline[(i + 1) % outline.size()];
        circumradius = std::max(circumradius, std::hypot(ax, ay));
        // The origin's distance from the edge's line; the origin lies inside the outline.
        inradius = std::min(inradius, (ax * by - ay * bx) / std::hypot(bx - ax, by - ay));
    }
    // A square outline would give 0.5 / 0.707 = 0.707 and a regular heptagon 0.901, both failing;
    // 0.92 sits just under the regular octagon's ratio.
    EXPECT_GE(inradius / circumradius, 0.92)
        << "inradius " << inradius << ", circumradius " << circumradius << ", " << outline.size()
        << " corners";
}

// Every corner is checked, so both triangles' texture coordinates are covered; a corner without
// them fails at once.
TEST(AssetMeshes, SquareMapsItsTopLeftCornerToTextureOrigin) {
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(parseObj(*load("RZ_OBJ", 133, "square.obj"), mesh, error)) << error;
    for (const tinyobj::index_t& i : mesh.corners) {
        ASSERT_GE(i.texcoord_index, 0);
        const Vec3 p = mesh.position(i);
        // texcoords hold two floats per entry, u then v.
        const double u = mesh.attrib.texcoords[2 * i.texcoord_index];
        const double v = mesh.attrib.texcoords[2 * i.texcoord_index + 1];
        // (-0.5, +0.5) -> (0, 0) and (+0.5, -0.5) -> (1, 1): v runs down the picture.
        EXPECT_NEAR(u, p.x + 0.5, 1e-6);
        EXPECT_NEAR(v, 0.5 - p.y, 1e-6);
    }
}

} // namespace
