// Render data and sprite sheets: the animation clock, the overlay counts, and both drawing paths
// read back from a real GL context, with the GL state each draw leaves.
#include "app/app.h"
#include "named_assets.h"
#include "platform/draw/gl.h"
#include "platform/draw/obj_mesh_loader.h"
#include "platform/process/resources.h"
#include "render/render_data.h"
#include "render/sprite_sheet.h"
#include "render/stats_overlay.h"
#include "support/gl_state.h"
#include "support/gl_test_context.h"
#include "support/object_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using testing_support::blue;
using testing_support::GlState;
using testing_support::green;
using testing_support::red;

// A unit square facing +z, its top-left corner at texture coordinate (0, 0).
const char kSquareObj[] = "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\nv -0.5 0.5 0\n"
                          "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\n"
                          "f 1/1 2/2 3/3 4/4\n";
// The same square without texture coordinates, to show that an image needs them.
const char kSquareNoUvObj[] = "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\nv -0.5 0.5 0\n"
                              "f 1 2 3 4\n";
// A unit cube about the origin, faces wound counter-clockwise seen from outside.
const char kCubeObj[] = "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                        "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
                        "f 5 6 7 8\nf 4 3 2 1\nf 2 3 7 6\nf 1 5 8 4\nf 4 8 7 3\nf 1 2 6 5\n";

// strlen leaves out the terminator, so the loader sees only the OBJ text.
fw::DataSourceRef objSource(const char* text) {
    return fw::dataSourceFromMemory(text, std::strlen(text), "test.obj");
}

// The bytes must outlive the data source only while a constructor decodes them.
struct Png {
    // The data source wraps these bytes, so a Png must stay alive while anything built from
    // source() reads it.
    std::vector<unsigned char> bytes;
    fw::DataSourceRef source() const {
        return fw::dataSourceFromMemory(bytes.data(), bytes.size(), "test.png");
    }
};

// A 2x2 opaque image of one colour, so every texel gives the same colour wherever it is sampled.
Png solidPng(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 4; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    return Png{testing_support::encodePng(2, 2, rgba)};
}

// Quatf takes w first, so this is the identity rotation.
const fw::Quatf kIdentity(1, 0, 0, 0);

// The counts are balanced by every test: the fixture fails a test whose render data outlive it.
class RenderDataTest : public testing_support::GlContextSuite<200, 200> {
protected:
    // The suite's window is 200x200, so kSize is 200.
    static constexpr int kSize = kWidth; // the window is square

    // The cell sheet is encoded once per suite; each test builds its own SpriteSheet from these
    // bytes.
    static void SetUpTestSuite() {
        GlContextSuite::SetUpTestSuite();
        sheetPng_ = new Png{testing_support::cellSheetPng()};
    }
    static void TearDownTestSuite() {
        delete sheetPng_;
        GlContextSuite::TearDownTestSuite();
    }
    void SetUp() override {
        // The frame state the 3-D pass draws in, with one pixel per unit about the window centre.
        vor::beginFrameDrawing();
        glActiveTexture(GL_TEXTURE0);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // -100 to 100 on both axes maps one unit to one pixel. The depth range of +-1000 holds a
        // cube scaled by 100.
        glOrtho(-kSize / 2.0, kSize / 2.0, -kSize / 2.0, kSize / 2.0, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        sheet_ = std::make_unique<vor::SpriteSheet>(sheetPng_->source());
    }
    // The sheet is released before the error check, so errors from deleting its texture are caught
    // too.
    void TearDown() override {
        sheet_.reset();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // The pixel at (dx, dy) from the window centre, y up as in the arena.
    static std::uint32_t at(int dx, int dy) { return pixel(kSize / 2 + dx, kSize / 2 - 1 - dy); }

    // Frame time 0.05, so a run of eight cells from first to last has a period of 0.4.
    std::unique_ptr<vor::RenderData> sprite(int first, int last, float elapsed = 0) {
        return std::make_unique<vor::RenderData>(objSource(kSquareObj), sheet_.get(), 0.05f,
                                                 elapsed, first, last);
    }
    // Draws a sprite 100 units wide at the centre and tells which cell shows, checking that the
    // cell is upright (its upper half on top).
    static void expectCell(vor::RenderData& rd, int column, int row, const std::string& why) {
        // The colour probes assume each cell of the test sheet is coloured 16 + 32 * index in red
        // for its column and in green for its row. So column 7 reads red 240 and row 4 reads green
        // 144. In these tests frame 32 shows as column 0, row 4.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        rd.draw(fw::Vec3f(0, 0, 0), kIdentity, fw::Vec3f(100, 100, 1));
        for (int dy : {25, -25}) {
            const std::uint32_t p = at(0, dy);
            EXPECT_EQ(red(p), 16 + 32 * column) << why << ", dy " << dy;
            EXPECT_EQ(green(p), 16 + 32 * row) << why << ", dy " << dy;
            EXPECT_EQ(blue(p), dy > 0 ? testing_support::kTopBlue : testing_support::kBottomBlue)
                << why << ", dy " << dy;
        }
    }

    static Png* sheetPng_;
    testing_support::ObjectFixture objects_; // the overlay the counts go into
    std::unique_ptr<vor::SpriteSheet> sheet_;
};

// Set and freed by the suite's setup and teardown.
Png* RenderDataTest::sheetPng_ = nullptr;

// Each size is split into 8x8 cells by integer division. 250 / 8 gives 31 texels, so a cell is
// 31/250 = 0.124 of the width, not an eighth. 40 / 8 gives 5.
TEST_F(RenderDataTest, SheetCellsAreWholePixelsOfAnEightByEightGrid) {
    struct Case {
        int width, height;
        unsigned cellWidth, cellHeight;
        float fractionX, fractionY;
    } cases[] = {
        {256, 256, 32, 32, 0.125f, 0.125f},
        // The remainder is dropped: the two rightmost texel columns are never shown.
        {250, 256, 31, 32, float(31 / 250.0), 0.125f},
        {64, 40, 8, 5, 0.125f, 0.125f},
    };
    for (const Case& c : cases) {
        const Png png{testing_support::cellSheetPng(c.width, c.height)};
        const vor::SpriteSheet sheet(png.source());
        const std::string why = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(sheet.columns, 8u) << why;
        EXPECT_EQ(sheet.rows, 8u) << why;
        EXPECT_EQ(sheet.cellWidth, c.cellWidth) << why;
        EXPECT_EQ(sheet.cellHeight, c.cellHeight) << why;
        EXPECT_EQ(sheet.getCellSize().x, c.fractionX) << why;
        EXPECT_EQ(sheet.getCellSize().y, c.fractionY) << why;
        // Nearest filtering keeps neighbouring cells from bleeding into a sampled cell.
        GLint minFilter = 0, magFilter = 0;
        glBindTexture(GL_TEXTURE_2D, sheet.texture.getId());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(minFilter, GL_NEAREST) << why;
        EXPECT_EQ(magFilter, GL_NEAREST) << why;
    }
}

// The game's player sheet is 256 texels square, so its cells of 32 texels are exactly an eighth.
TEST_F(RenderDataTest, ThePlayerSheetHasCellsOfAnEighth) {
    const vor::SpriteSheet sheet(fw::loadEmbeddedResource(assets::kPlayerPng));
    EXPECT_EQ(sheet.texture.getWidth(), 256);
    EXPECT_EQ(sheet.texture.getHeight(), 256);
    EXPECT_EQ(sheet.getCellSize(), fw::Vec2f(0.125f, 0.125f));
}

// An empty DataSourceRef gives a mesh with no texture. This form takes a frame time of 1, frames 0
// to 0 and no sheet.
TEST_F(RenderDataTest, ConstructionFillsTheFieldsOfEachForm) {
    const fw::ColorA grey(0.25f, 0.5f, 0.75f, 0.5f);
    const vor::RenderData mesh(objSource(kCubeObj), grey, fw::DataSourceRef());
    EXPECT_EQ(mesh.sheet, nullptr);
    EXPECT_FALSE(mesh.texture);
    EXPECT_EQ(mesh.color.g, 0.5f);
    EXPECT_EQ(mesh.color.a, 0.5f);
    EXPECT_EQ(mesh.firstFrame, 0);
    EXPECT_EQ(mesh.lastFrame, 0);
    EXPECT_EQ(mesh.frameTime, 1.0f);
    EXPECT_EQ(mesh.elapsed, 0.0f);
    EXPECT_EQ(mesh.outline, 0.0f);

    // The sprite form keeps the sheet pointer and its texture, and draws in white.
    const auto rd = sprite(32, 39, 0.125f);
    EXPECT_EQ(rd->sheet, sheet_.get());
    EXPECT_EQ(rd->texture.getId(), sheet_->texture.getId()) << "a second reference to the sheet's";
    EXPECT_EQ(rd->color.r, 1.0f);
    EXPECT_EQ(rd->color.a, 1.0f);
    EXPECT_EQ(rd->firstFrame, 32);
    EXPECT_EQ(rd->lastFrame, 39);
    EXPECT_EQ(rd->frameTime, 0.05f);
    EXPECT_EQ(rd->elapsed, 0.125f);
    EXPECT_EQ(rd->outline, 0.0f);
}

// Each case adds on construction and subtracts on destruction. The counts start at 1000 and 500,
// so a count that was assigned rather than added would show.
TEST_F(RenderDataTest, EveryRenderDataCountsItsMeshWhileItLives) {
    struct Case {
        const char* name;
        std::function<vor::RenderData*()> make;
        int vertices, triangles;
    } cases[] = {
        {"cube, positions only: corners merged",
         [] { return new vor::RenderData(objSource(kCubeObj), fw::ColorA(), fw::DataSourceRef()); },
         8, 12},
        {"square with texture coordinates",
         [] {
             return new vor::RenderData(objSource(kSquareObj), fw::ColorA(), fw::DataSourceRef());
         },
         4, 2},
        {"sprite over the square",
         [this] {
             return new vor::RenderData(objSource(kSquareObj), sheet_.get(), 0.05f, 0, 32, 32);
         },
         4, 2},
    };
    // The cube's quads give 6 * 2 = 12 triangles. With positions only, its 8 corners stay 8
    // vertices.
    vor::statsOverlay->vertexCount = 1000;
    vor::statsOverlay->triangleCount = 500;
    for (const Case& c : cases) {
        std::unique_ptr<vor::RenderData> rd(c.make());
        EXPECT_EQ(vor::statsOverlay->vertexCount, 1000 + c.vertices) << c.name;
        EXPECT_EQ(vor::statsOverlay->triangleCount, 500 + c.triangles) << c.name;
        rd.reset();
        EXPECT_EQ(vor::statsOverlay->vertexCount, 1000) << c.name;
        EXPECT_EQ(vor::statsOverlay->triangleCount, 500) << c.name;
    }
    // Put back to the zero that the other tests of the suite check.
    vor::statsOverlay->vertexCount = 0;
    vor::statsOverlay->triangleCount = 0;
}

// Each throw must come before anything is counted: both counts stay at the zero the other tests
// leave.
TEST_F(RenderDataTest, ABadResourceThrowsWithoutCountingAnything) {
    const unsigned char notPng[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    const auto badImage = fw::dataSourceFromMemory(notPng, sizeof notPng, "broken.png");
    // The face names positions 2 and 3, which the file never defines.
    const char badObj[] = "v 0 0 0\nf 1 2 3\n"; // refers to positions it lacks
    EXPECT_THROW(vor::RenderData(objSource(kSquareObj), fw::ColorA(), badImage), fw::ImageIoExc);
    EXPECT_THROW(vor::RenderData(objSource(badObj), fw::ColorA(), fw::DataSourceRef()),
                 fw::ObjLoadExc);
    EXPECT_THROW(vor::SpriteSheet{badImage}, fw::ImageIoExc);
    EXPECT_EQ(vor::statsOverlay->vertexCount, 0);
    EXPECT_EQ(vor::statsOverlay->triangleCount, 0);
}

// The period is (last - first + 1) * frameTime, so 32 to 39 at 0.05 gives 0.4. After every update
// the clock must be at least 0, and below the period when there is one.
TEST_F(RenderDataTest, TheClockStaysWithinOnePassOverTheCells) {
    struct Case {
        const char* name;
        int first, last;
        float frameTime, elapsed, dt;
        int updates;
        float expected; // elapsed afterwards
    } cases[] = {
        {"one cell: wraps every frame time", 32, 32, 0.05f, 0, 0.001f, 120, -1},
        {"reaching the period exactly wraps to 0", 32, 39, 0.05f, 0, 0.4f, 1, 0},
        {"just below the period stays", 32, 39, 0.05f, 0.398f, 0.001f, 1, 0.398f + 0.001f},
        {"passing the period subtracts it", 32, 39, 0.05f, 0.399f, 0.002f, 1,
         0.399f + 0.002f - 0.4f},
        {"a clock far ahead comes back in one update", 32, 39, 0.05f, 1.0e6f, 0.001f, 1, -1},
        {"frame time 0 holds the clock", 32, 39, 0.0f, 0.3f, 0.001f, 10, 0},
        {"negative frame time holds the clock", 32, 39, -0.05f, 0, 0.001f, 10, 0},
        {"a reversed range holds the clock", 39, 32, 0.05f, 0, 0.001f, 10, 0},
    };
    for (const Case& c : cases) {
        const auto rd = std::make_unique<vor::RenderData>(objSource(kSquareObj), sheet_.get(),
                                                          c.frameTime, c.elapsed, c.first, c.last);
        const float period = float(c.last - c.first + 1) * c.frameTime;
        for (int i = 0; i < c.updates; ++i) {
            rd->update(c.dt);
            ASSERT_GE(rd->elapsed, 0.0f) << c.name << ", update " << i;
            if (period > 0) {
                ASSERT_LT(rd->elapsed, period) << c.name << ", update " << i;
            }
        }
        if (c.expected >= 0) {
            EXPECT_FLOAT_EQ(rd->elapsed, c.expected) << c.name;
        }
    }
}

// A mesh made from colour alone keeps its clock at 0 however long it runs.
TEST_F(RenderDataTest, AMeshNeverAnimates) {
    vor::RenderData mesh(objSource(kCubeObj), fw::ColorA(), fw::DataSourceRef());
    for (int i = 0; i < 1000; ++i)
        mesh.update(0.001f);
    EXPECT_EQ(mesh.elapsed, 0.0f);
}

// Up to 5000 updates of 0.001, which is 5 s and passes the 0.05 period many times. The single cell
// is column 0, row 4 every time.
TEST_F(RenderDataTest, ARestingSpriteAlwaysShowsItsOneCell) {
    const auto rd = sprite(32, 32);
    int done = 0;
    for (int steps : {0, 1, 49, 50, 51, 999, 5000}) {
        for (; done < steps; ++done)
            rd->update(0.001f);
        expectCell(*rd, 0, 4, "after " + std::to_string(steps) + " steps");
    }
}

// Elapsed 0.399 over a frame time of 0.05 falls in the eighth cell, so column 7.
TEST_F(RenderDataTest, AThrustingSpriteRunsThroughItsRowAndWrapsToItsFirstCell) {
    const auto rd = sprite(32, 39, 0.399f);
    expectCell(*rd, 7, 4, "elapsed 0.399");
    // In float, 0.399 + 0.001 lands a hair below the period: the last cell shows until an
    // update reaches it.
    int updates = 0;
    // At most three updates are allowed to reach the wrap, which shows as the clock dropping below
    // 0.399.
    for (; updates < 3 && rd->elapsed >= 0.399f; ++updates) {
        expectCell(*rd, 7, 4, "before the wrap");
        rd->update(0.001f);
    }
    ASSERT_LT(rd->elapsed, 0.399f) << "no wrap in " << updates << " updates";
    expectCell(*rd, 0, 4, "after the update that reaches the period");

    // An update of exactly 0.4 wraps to 0, giving the first cell. At 0.1, 0.1 / 0.05 gives the
    // third cell, column 2.
    const auto exact = sprite(32, 39);
    exact->update(0.4f);
    expectCell(*exact, 0, 4, "elapsed exactly the period");
    exact->elapsed = 0.1f;
    expectCell(*exact, 2, 4, "elapsed 0.1");
    // Moving both ends up by 8, a row of 8 columns, keeps the column and shows row 5.
    exact->firstFrame += 8; // the second row, as the thrust switches to it
    exact->lastFrame += 8;
    expectCell(*exact, 2, 5, "second row, elapsed 0.1");
}

// With frame time 0 the first frame shows whatever elapsed says; frame 33 is column 1.
TEST_F(RenderDataTest, ASpriteWithoutAPeriodShowsItsFirstCell) {
    const auto rd = sprite(33, 40);
    rd->frameTime = 0;
    rd->elapsed = 0.3f;
    expectCell(*rd, 1, 4, "frame time 0, before any update");
    rd->update(0.001f);
    expectCell(*rd, 1, 4, "frame time 0, after an update");
}

// The cube is scaled to 100, a half-width of 50 pixels. The body is shrunk by the outline to 50 *
// (1 - outline) px: 40 at 0.2 and 25 at 0.5. The band out to 50 is black.
TEST_F(RenderDataTest, AnOutlineIsABlackBorderAroundABodyShrunkByIt) {
    struct Case {
        float outline;
        int border; // from this many pixels off the centre the black begins; 50 for none
    } cases[] = {{0.0f, 50}, {0.2f, 40}, {0.5f, 25}};
    for (const Case& c : cases) {
        vor::RenderData mesh(objSource(kCubeObj), fw::ColorA(0, 1, 0, 1), fw::DataSourceRef());
        mesh.outline = c.outline;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Placed off the centre and turned half a turn about Z, which a cube does not show, so a
        // wrong translation or rotation moves the probes off it.
        const fw::Vec3f place(20, 10, 0);
        // Quatf(0, 0, 0, 1) is a half turn about Z, which maps the cube onto itself.
        mesh.draw(place, fw::Quatf(0, 0, 0, 1), fw::Vec3f(100, 100, 100));
        const auto probe = [&](int dx) { return at(20 + dx, 10); };
        const std::string why = "outline " + std::to_string(c.outline);
        // Two pixels inside the body edge on each side must still be the body's pure green.
        for (int dx : {0, c.border - 2, -(c.border - 2)}) {
            EXPECT_EQ(green(probe(dx)), 255) << why << ", dx " << dx;
            EXPECT_EQ(red(probe(dx)), 0) << why << ", dx " << dx;
        }
        // A border of 50 means no outline, so no black is looked for.
        if (c.border < 50) {
            for (int dx : {c.border + 2, 48, -48})
                EXPECT_EQ(probe(dx) & 0xffffff, 0u) << why << ", black at dx " << dx;
        }
        // 52 px from the centre is past the cube's half-width of 50, so the pixel keeps what the
        // clear left there.
        EXPECT_EQ(red(probe(52)), 178) << why << ": nothing beyond the object's scale";
        EXPECT_EQ(red(at(20, 10 + 52)), 178) << why;
    }
}

// One red-tinted mesh with a green image. With texture coordinates the image's green shows
// untinted; without them the red tint shows, though the texture was still loaded.
TEST_F(RenderDataTest, AnImageShowsOnlyOnAMeshWithTextureCoordinates) {
    const Png greenPng = solidPng(0, 255, 0);
    const fw::ColorA red(1, 0, 0, 1);
    struct Case {
        const char* obj;
        bool textured;
    } cases[] = {{kSquareObj, true}, {kSquareNoUvObj, false}};
    for (const Case& c : cases) {
        vor::RenderData mesh(objSource(c.obj), red, greenPng.source());
        ASSERT_TRUE(mesh.texture);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mesh.draw(fw::Vec3f(0, 0, 0), kIdentity, fw::Vec3f(100, 100, 1));
        const std::uint32_t p = at(0, 0);
        EXPECT_EQ(testing_support::red(p), c.textured ? 0 : 255) << "textured " << c.textured;
        EXPECT_EQ(green(p), c.textured ? 255 : 0) << "textured " << c.textured;
    }
}

TEST_F(RenderDataTest, EveryDrawLeavesTheStateTheFrameExpects) {
    const Png greenPng = solidPng(0, 255, 0);
    const fw::ColorA tint(0.25f, 0.5f, 0.75f, 1);
    struct Case {
        const char* name;
        std::function<vor::RenderData*()> make;
        std::array<float, 4> colorAfter;
    } cases[] = {
        {"sprite",
         [this] {
             return new vor::RenderData(objSource(kSquareObj), sheet_.get(), 0.05f, 0, 32, 39);
         },
         {1, 1, 1, 1}},
        {"plain mesh",
         [&] { return new vor::RenderData(objSource(kCubeObj), tint, fw::DataSourceRef()); },
         {0.25f, 0.5f, 0.75f, 1}},
        {"outlined mesh",
         [&] {
             auto* rd = new vor::RenderData(objSource(kCubeObj), tint, fw::DataSourceRef());
             rd->outline = 0.2f;
             return rd;
         },
         {0.25f, 0.5f, 0.75f, 1}},
        {"textured mesh",
         [&] { return new vor::RenderData(objSource(kSquareObj), tint, greenPng.source()); },
         {1, 1, 1, 1}},
        {"image on a mesh without texture coordinates",
         [&] { return new vor::RenderData(objSource(kSquareNoUvObj), tint, greenPng.source()); },
         {0.25f, 0.5f, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<vor::RenderData> rd(c.make());
        // A camera of its own, so a matrix left changed shows.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(1, 2, 3);
        const GlState before = GlState::read();
        // w = cos 22.5 degrees and z = sin 22.5 degrees: a 45-degree turn about Z, with scale 30
        // placed off the centre.
        rd->draw(fw::Vec3f(5, -5, 0), fw::Quatf(0.9238795f, 0, 0, 0.3826834f),
                 fw::Vec3f(30, 30, 30));
        const GlState after = GlState::read();
        EXPECT_EQ(after.projection, before.projection) << c.name;
        EXPECT_EQ(after.modelview, before.modelview) << c.name;
        EXPECT_EQ(after.texture, before.texture) << c.name;
        EXPECT_EQ(after.projectionDepth, before.projectionDepth) << c.name;
        EXPECT_EQ(after.modelviewDepth, before.modelviewDepth) << c.name;
        EXPECT_EQ(after.textureDepth, before.textureDepth) << c.name;
        EXPECT_EQ(after.matrixMode, GL_MODELVIEW) << c.name;
        EXPECT_EQ(after.cullFace, GL_BACK) << c.name;
        EXPECT_EQ(after.binding2d, 0) << c.name;
        EXPECT_EQ(after.activeUnit, GL_TEXTURE0) << c.name;
        EXPECT_FALSE(after.texturing2d) << c.name;
        // Sprites and textured meshes leave white. Plain and outlined meshes, and an image without
        // texture coordinates, leave their tint.
        EXPECT_EQ(after.color, c.colorAfter) << c.name;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
    }
}

} // namespace
