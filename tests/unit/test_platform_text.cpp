// Fonts and texture fonts: metrics, failures, and text drawn into rectangles read back from a
// real GL context, compared with SDL2_ttf's own rendering of the same lines.
#include "named_assets.h"
#include "platform/text/font.h"
#include "platform/text/texture_font.h"

#include "support/gl_test_context.h"

#include <GL/gl.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::GlTestContext;

// Checks that fw::Font reports sensible metrics and rejects bad data, then draws with
// fw::TextureFont into a 320 by 200 GL context and compares what it reads back with images built
// from SDL2_ttf's rendering of the same lines. The TextDrawing fixture sets a top-left-origin
// projection and alpha blending before each test. Its helpers split the work: clear() resets the
// window, redChannel() reads it back, sdlTtfLines() builds the expected coverage and
// expectSameImage() compares the two with a tolerance. Drawing adds to what is already in the
// window, so each table-driven case calls clear() before it draws and reads back.
constexpr int width = 320;
constexpr int height = 200;

// Calls loadEmbeddedResource on each call and wraps the kOptionsFontTtf asset at the given point
// size, so a test can get the same face at several sizes.
fw::Font dejaVu(float sizePt) {
    return fw::Font(fw::loadEmbeddedResource(assets::kOptionsFontTtf), sizePt);
}

// The bounds are loose on purpose: an ascent of 0.4 to 1.2 times the point size covers both
// ordinary faces and the pixel font that uses only half its em square, and a positive descent
// means it is given as a distance below the baseline.
TEST(Font, MetricsArePlausibleForTheSize) {
    struct Case {
        fw::AssetName font;
        float sizePt;
    } cases[] = {
        {assets::kOptionsFontTtf, 8},
        {assets::kOptionsFontTtf, 24},
        // This pixel font draws its letters in half of its em square.
        {assets::kProggySquareTtf, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font.pathHint) + " at " + std::to_string(c.sizePt));
        const fw::Font font(fw::loadEmbeddedResource(c.font), c.sizePt);
        EXPECT_EQ(font.getSize(), c.sizePt);
        EXPECT_GE(font.getAscent(), c.sizePt * 0.4f);
        EXPECT_LE(font.getAscent(), c.sizePt * 1.2f);
        EXPECT_GT(font.getDescent(), 0);
        EXPECT_LT(font.getDescent(), font.getAscent());
        // A line skip smaller than ascent plus descent would let consecutive lines overlap.
        EXPECT_GE(font.getLineSkip(), font.getAscent() + font.getDescent());
    }
    // The same face at three times the size must have a taller ascent, so the size really reaches
    // the rasteriser.
    EXPECT_GT(dejaVu(24).getAscent(), dejaVu(8).getAscent());
}

TEST(Font, DataThatIsNoFontThrowsNamingTheHint) {
    const auto real = fw::loadEmbeddedResource(assets::kOptionsFontTtf);
    // Static storage keeps these bytes valid for as long as any data source built over them;
    // sizeof also counts the terminating null.
    static const char garbage[] = "definitely not a TrueType file, just some text bytes";
    struct Case {
        const char* what;
        fw::DataSourceRef source;
        float sizePt;
    } cases[] = {
        {"empty", fw::dataSourceFromMemory("", 0, "empty.ttf"), 8},
        {"text", fw::dataSourceFromMemory(garbage, sizeof garbage, "garbage.ttf"), 8},
        {"header only", fw::dataSourceFromMemory(real->data(), 12, "header.ttf"), 8},
        {"first half", fw::dataSourceFromMemory(real->data(), real->size() / 2, "half.ttf"), 8},
        {"zero size", fw::dataSourceFromMemory(real->data(), real->size(), "zero.ttf"), 0},
        {"negative size", fw::dataSourceFromMemory(real->data(), real->size(), "neg.ttf"), -4},
    };
    for (const Case& c : cases) {
        // If the constructor returns, ADD_FAILURE records it and the loop goes on to the next
        // case; an exception of another type leaves the test and fails it.
        try {
            fw::Font font(c.source, c.sizePt);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const fw::FontLoadExc& e) {
            EXPECT_NE(std::string(e.what()).find(c.source->pathHint()), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// White text on black under a window projection, blended as the game draws its 2-D pass.
class TextDrawing : public ::testing::Test {
protected:
    // The context is built at the window size in the constructor, before SetUp issues its GL
    // calls.
    TextDrawing() : gl(width, height) {}

    void SetUp() override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom and top are swapped, so y grows downwards and window coordinates line up with
        // rows counted from the top, as redChannel() returns them.
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // Source-over blending of white onto black leaves coverage in the red channel, which is
        // why red is compared with SDL2_ttf's alpha.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        clear();
    }

    // Tests call this between cases because every draw blends over what is already there; it also
    // restores opaque white after a test that changes the colour.
    void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
    }

    // The red channel of the whole window, rows from the top.
    std::vector<int> redChannel() const {
        // readBack gives four bytes per pixel with red first, so pixel (x, y) is red[y * width +
        // x]. For example, (3, 1) is index 323, whose red byte is at 1292.
        const auto rgba = gl.readBack();
        std::vector<int> red(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < red.size(); ++i)
            red[i] = rgba[i * 4];
        return red;
    }

    // What SDL2_ttf draws for these lines, one line skip apart, the first line's top-left at
    // (x, y), as coverage 0..255 in a window-sized image.
    static std::vector<int> sdlTtfLines(const fw::Font& font, const std::vector<std::string>& lines,
                                        int x, int y) {
        // The image starts at zero so pixels no line reaches count as unlit.
        std::vector<int> image(static_cast<std::size_t>(width) * height, 0);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            // An empty line draws nothing but still takes its line skip. For example, "one",
            // "two", "", "three" at y = 5 puts "three" at 5 + 3 skips.
            if (lines[n].empty())
                continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font.native(), lines[n].c_str(),
                                                    SDL_Color{255, 255, 255, 255});
            EXPECT_NE(s, nullptr) << TTF_GetError();
            if (!s)
                continue;
            // Truncating the line skip to whole pixels puts each line on a pixel row.
            const int top = y + static_cast<int>(n) * static_cast<int>(font.getLineSkip());
            for (int row = 0; row < s->h; ++row) {
                // Rows are reached through pitch because a surface row may be padded. The blended
                // surface's 32-bit pixels keep alpha in the top byte, and >> 24 extracts it.
                const auto* px = reinterpret_cast<const Uint32*>(
                    static_cast<const char*>(s->pixels) + row * s->pitch);
                for (int col = 0; col < s->w; ++col) {
                    const int wx = x + col, wy = top + row;
                    // Whatever falls outside the window is dropped, just as the GL drawing would
                    // be clipped.
                    if (wx < 0 || wy < 0 || wx >= width || wy >= height)
                        continue;
                    int& dst = image[static_cast<std::size_t>(wy) * width + wx];
                    // Taking the maximum lets the brighter coverage win where two lines' surfaces
                    // overlap, instead of adding them.
                    dst = std::max(dst, static_cast<int>(px[col] >> 24));
                }
            }
            SDL_FreeSurface(s);
        }
        return image;
    }

    // Compares two window images pixel by pixel; blending rounds, so one step either way is equal.
    // Where neighbouring glyphs' ink overlaps, blending one over the other comes out brighter
    // than SDL2_ttf's single surface, so drawn ink may exceed expected ink that is there.
    static void expectSameImage(const std::vector<int>& actual, const std::vector<int>& expected,
                                const std::string& what) {
        // Only the first mismatch is described, and the rest are only counted. For example, with
        // expected 100, drawn 101 passes as rounding, drawn 140 passes as overlap, and with
        // expected 0, drawn 5 fails.
        int differing = 0;
        std::ostringstream first;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int a = actual[static_cast<std::size_t>(y) * width + x];
                const int e = expected[static_cast<std::size_t>(y) * width + x];
                const bool overlap = e > 0 && a > e;
                if (std::abs(a - e) > 1 && !overlap && differing++ == 0)
                    first << " first at (" << x << ", " << y << "): drawn " << a << ", expected "
                          << e;
            }
        }
        EXPECT_EQ(differing, 0) << what << ":" << first.str();
    }

    static int litPixels(const std::vector<int>& image) {
        return static_cast<int>(
            std::count_if(image.begin(), image.end(), [](int v) { return v > 0; }));
    }

    GlTestContext gl;
};

// Fractional rectangle corners must round to the nearest whole pixel: 20.4 lands on 20 and 20.6 on
// 21. The offset adds to the corner, so (20, 30) + (5, 7) starts at (25, 37). Characters outside
// the glyph set, and bytes that are no character, vanish without leaving a gap.
TEST_F(TextDrawing, LinesMatchSdlTtfFromTheRectanglesTopLeftOnWholePixels) {
    const fw::Font small = dejaVu(8);
    const fw::Font large = dejaVu(24);
    struct Case {
        const char* what;
        const fw::Font* font;
        std::string text;
        fw::Rectf rect;
        fw::Vec2f offset;
        std::vector<std::string> lines; // as SDL2_ttf should draw them
        int x, y;                       // where the first line's top-left must land
    } cases[] = {
        {"whole pixels",
         &large,
         "Hello, World",
         {20, 30, 310, 190},
         {0, 0},
         {"Hello, World"},
         20,
         30},
        {"rounded down",
         &large,
         "Hello, World",
         {20.4f, 30.4f, 310, 190},
         {0, 0},
         {"Hello, World"},
         20,
         30},
        {"rounded up",
         &large,
         "Hello, World",
         {20.6f, 30.6f, 310, 190},
         {0, 0},
         {"Hello, World"},
         21,
         31},
        {"offset", &large, "Hello", {20, 30, 310, 190}, {5, 7}, {"Hello"}, 25, 37},
        {"8 points", &small, "Show grid?", {10, 10, 200, 100}, {0, 0}, {"Show grid?"}, 10, 10},
        {"newlines",
         &large,
         "one\ntwo\n\nthree\n",
         {10, 5, 310, 195},
         {0, 0},
         {"one", "two", "", "three"},
         10,
         5},
        {"Latin-1",
         &large,
         "Gr\xC3\xBC\xC3\x9F"
         "e, caf\xC3\xA9",
         {10, 10, 310, 190},
         {0, 0},
         {"Gr\xC3\xBC\xC3\x9F"
          "e, caf\xC3\xA9"},
         10,
         10},
        // U+20AC is outside the default set; a stray byte is no character at all.
        {"outside the set",
         &large,
         "A\xE2\x82\xAC"
         "B\xFF"
         "C",
         {10, 10, 310, 190},
         {0, 0},
         {"ABC"},
         10,
         10},
    };
    for (const Case& c : cases) {
        clear();
        // Each case builds a fresh texture font from its own Font, so the small and large cases do
        // not share an atlas.
        auto font = fw::TextureFont::create(*c.font);
        font->drawStringInRect(c.text, c.rect, c.offset);
        expectSameImage(redChannel(), sdlTtfLines(*c.font, c.lines, c.x, c.y), c.what);
    }
}

// Box widths come from measureLine itself, so one pixel less than a line's width is enough to
// force a break there.
TEST_F(TextDrawing, LinesWiderThanTheBoxBreakAtASpace) {
    const fw::Font font = dejaVu(24);
    auto tf = fw::TextureFont::create(font);
    const float x = 10, y = 10;
    struct Case {
        std::string text;
        float boxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb", tf->measureLine("aaa bbb"), {"aaa bbb"}},
        {"aaa bbb", tf->measureLine("aaa bbb") - 1, {"aaa", "bbb"}},
        // The space before the break hangs past the edge instead of pushing "bbb" down.
        {"aaa bbb ccc", tf->measureLine("aaa bbb"), {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", tf->measureLine("aaa") + 1, {"aaa", "bbb", "ccc"}},
        // A mandatory break restarts the measure.
        {"aaa\nbbb ccc", tf->measureLine("bbb ccc"), {"aaa", "bbb ccc"}},
        // A word wider than the box gets a line of its own and is clipped at the box.
        {"a mmmmmmmm b", tf->measureLine("mmmmmmmm") - 3, {"a", "mmmmmmmm", "b"}},
    };
    for (const Case& c : cases) {
        clear();
        tf->drawStringInRect(c.text, fw::Rectf(x, y, x + c.boxWidth, height));
        auto expected = sdlTtfLines(font, c.lines, static_cast<int>(x), static_cast<int>(y));
        // The drawing is clipped at the box's right edge, so the expected image is zeroed from the
        // truncated edge column onwards.
        for (int row = 0; row < height; ++row) // what lies right of the box is clipped
            for (int col = static_cast<int>(x + c.boxWidth); col < width; ++col)
                expected[static_cast<std::size_t>(row) * width + col] = 0;
        expectSameImage(redChannel(), expected, c.text + " in " + std::to_string(c.boxWidth));
    }
}

TEST_F(TextDrawing, ClipsToTheRectangleOnTheAxesAskedFor) {
    auto font = fw::TextureFont::create(dejaVu(24));
    std::string text;
    // Ten lines of twenty W's are far larger than the 100 by 70 rectangle, so ink runs past both
    // the right and the bottom edge unless it is clipped.
    for (int i = 0; i < 10; ++i)
        text += "WWWWWWWWWWWWWWWWWWWW\n";
    const fw::Rectf rect(50, 40, 150, 110); // pixels 50..149 by 40..109
    struct Case {
        bool clipH, clipV;
        bool inkRight, inkBelow; // ink expected right of / below the rectangle
    } cases[] = {{true, true, false, false},
                 {false, true, true, false},
                 {true, false, false, true},
                 {false, false, true, true}};
    for (const Case& c : cases) {
        clear();
        font->drawStringInRect(
            text, rect, fw::Vec2f(0),
            fw::TextureFont::DrawOptions().clipHorizontal(c.clipH).clipVertical(c.clipV));
        const auto red = redChannel();
        int inside = 0, right = 0, below = 0, elsewhere = 0, rightEdge = 0, bottomEdge = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!red[static_cast<std::size_t>(y) * width + x])
                    continue;
                // Ink is sorted into inside, right of (within the rectangle's rows), below (within
                // its columns) and elsewhere. The corner beyond both edges is ignored, because it
                // depends on both flags.
                const bool inX = x >= 50 && x < 150, inY = y >= 40 && y < 110;
                if (inX && inY) {
                    ++inside;
                    // Ink on the last column and row of the rectangle shows that the text reaches
                    // the edges.
                    rightEdge += x == 149;
                    bottomEdge += y == 109;
                } else if (inY && x >= 150) {
                    ++right;
                } else if (inX && y >= 110) {
                    ++below;
                } else if (!(x >= 150 && y >= 110)) {
                    ++elsewhere;
                }
            }
        }
        SCOPED_TRACE(::testing::Message() << "clip h " << c.clipH << " v " << c.clipV);
        EXPECT_GT(inside, 0);
        // The text runs to the clipped edges, so the clip, not the layout, bounds it.
        EXPECT_GT(rightEdge, 0);
        EXPECT_GT(bottomEdge, 0);
        EXPECT_EQ(right > 0, c.inkRight) << right;
        EXPECT_EQ(below > 0, c.inkBelow) << below;
        EXPECT_EQ(elsewhere, 0); // never above or left of the rectangle
    }
}

// A glyph that an edge of the rectangle cuts shows, inside the rectangle, the very pixels it
// shows whole: its texture is cut with the quad, not squeezed into what is left of it.
TEST_F(TextDrawing, ACutGlyphShowsThePixelsItHasWhole) {
    // The expected image is the unclipped drawing masked to the rectangle. The same text is then
    // drawn clipped and compared, so a glyph squeezed into the rectangle instead of cut would show
    // as a mismatch.
    auto font = fw::TextureFont::create(dejaVu(24));
    const std::string text = "WMgq\nWMgq\nWMgq";
    const int x1 = 50, y1 = 40, x2 = 130, y2 = 100;
    const fw::Rectf rect(x1, y1, x2, y2);
    const struct Case {
        const char* edges;
        fw::Vec2f offset; // moves the text across the edges named
    } cases[] = {{"left and top", fw::Vec2f(-7, -9)}, {"right and bottom", fw::Vec2f(13, 11)}};
    const auto whole = fw::TextureFont::DrawOptions().clipHorizontal(false).clipVertical(false);
    for (const Case& c : cases) {
        clear();
        font->drawStringInRect(text, rect, c.offset, whole);
        std::vector<int> expected = redChannel();
        int cutAway = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int& v = expected[static_cast<std::size_t>(y) * width + x];
                if (x < x1 || x >= x2 || y < y1 || y >= y2) {
                    cutAway += v > 0;
                    v = 0;
                }
            }
        }
        // Without ink beyond the edges the comparison would prove nothing, so the offsets must
        // really move glyphs across them.
        ASSERT_GT(cutAway, 0) << c.edges << ": the edges cut no ink";
        clear();
        font->drawStringInRect(text, rect, c.offset);
        expectSameImage(redChannel(), expected, c.edges);
    }
}

TEST_F(TextDrawing, TakesTheCurrentColourAndLeavesTheGlStateAsItFoundIt) {
    auto font = fw::TextureFont::create(dejaVu(24));
    // The state set up here is the opposite of what text drawing needs: culling on, texturing off,
    // another texture bound, the texture matrix scaled by one eighth and the mode left at REPLACE.
    // The text must still show, and all of this must come back unchanged.
    glEnable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(0.125f, 0.125f, 1); // what sprite drawing leaves behind
    glMatrixMode(GL_MODELVIEW);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 0.5f, 0, 1);

    font->drawStringInRect("Hello", fw::Rectf(10, 10, 300, 190));

    const auto rgba = gl.readBack();
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i] < 200)
            continue;
        ++lit;
        // The colour is (1, 0.5, 0), so a pixel with red 255 must have green near 127 and no blue,
        // which shows the glyph coverage is modulated by the current colour.
        EXPECT_NEAR(rgba[i + 1], rgba[i] / 2, 2) << "green follows the colour";
        EXPECT_EQ(rgba[i + 2], 0) << "no blue in the colour";
    }
    EXPECT_GT(lit, 20) << "the texture matrix and culling must not hide the text";

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0, mode = 0, matrixMode = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    // Each value queried is the one set before drawing: the same texture bound, REPLACE, modelview
    // matrix mode, the 0.125 scale and the half green.
    EXPECT_EQ(static_cast<GLuint>(bound), other);
    EXPECT_EQ(mode, GL_REPLACE);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    GLfloat texMatrix[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texMatrix);
    EXPECT_FLOAT_EQ(texMatrix[0], 0.125f);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &other);
}

// At scale 2 every distance of the ink from the rectangle's corner (10, 10) should double. For
// example, an ink right edge at x = 110 at scale 1 lands near 210.
TEST_F(TextDrawing, ScaleGrowsTheTextFromTheRectanglesTopLeft) {
    auto font = fw::TextureFont::create(dejaVu(24));
    struct Ink {
        // The box starts out inverted, so the first lit pixel sets all four sides.
        int x1 = width, y1 = height, x2 = -1, y2 = -1;
    };
    const auto inkOf = [&](float scale) {
        clear();
        font->drawStringInRect("Hello", fw::Rectf(10, 10, 310, 190), fw::Vec2f(0),
                               fw::TextureFont::DrawOptions().scale(scale));
        const auto red = redChannel();
        Ink ink;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (red[static_cast<std::size_t>(y) * width + x] > 0)
                    ink = {std::min(ink.x1, x), std::min(ink.y1, y), std::max(ink.x2, x),
                           std::max(ink.y2, y)};
        return ink;
    };
    const Ink one = inkOf(1), two = inkOf(2);
    // With no ink at scale 1, x2 stays at -1 and the ratios below would compare nothing.
    ASSERT_GE(one.x2, 0);
    const float widthRatio = float(two.x2 - 10) / float(one.x2 - 10);
    const float heightRatio = float(two.y2 - 10) / float(one.y2 - 10);
    EXPECT_NEAR(widthRatio, 2, 0.1);
    EXPECT_NEAR(heightRatio, 2, 0.1);
    EXPECT_NEAR(two.x1 - 10, 2 * (one.x1 - 10), 2);
    EXPECT_NEAR(two.y1 - 10, 2 * (one.y1 - 10), 2);
}

TEST_F(TextDrawing, GlyphsSpreadOverSmallAtlasesDrawTheSame) {
    const fw::Font font = dejaVu(24);
    auto one = fw::TextureFont::create(font);
    auto many =
        fw::TextureFont::create(font, fw::TextureFont::Format().textureWidth(64).textureHeight(64));
    EXPECT_EQ(one->atlasCount(), 1u);
    EXPECT_GT(many->atlasCount(), 10u);
    const std::string text = "The quick brown fox\njumps over the lazy dog";
    one->drawStringInRect(text, fw::Rectf(5, 5, 315, 195));
    const auto expected = redChannel();
    clear();
    many->drawStringInRect(text, fw::Rectf(5, 5, 315, 195));
    expectSameImage(redChannel(), expected, "64 by 64 atlases");
    // This guards against two blank images matching each other.
    EXPECT_GT(litPixels(expected), 100);
}

TEST_F(TextDrawing, AGlyphSetLimitsWhatIsDrawn) {
    const fw::Font font = dejaVu(24);
    // With only digits in the set, the letters are dropped without taking any space. So "a1b2"
    // draws and measures exactly as "12" does, starting at the same corner.
    auto digits = fw::TextureFont::create(font, fw::TextureFont::Format(), "0123456789");
    digits->drawStringInRect("a1b2", fw::Rectf(10, 10, 300, 190));
    expectSameImage(redChannel(), sdlTtfLines(font, {"12"}, 10, 10), "digits only");
    EXPECT_FLOAT_EQ(digits->measureLine("a1b2"), digits->measureLine("12"));

    clear();
    // With an empty glyph set the font can draw nothing at all.
    auto none = fw::TextureFont::create(font, fw::TextureFont::Format(), "");
    none->drawStringInRect("nothing", fw::Rectf(10, 10, 300, 190));
    EXPECT_EQ(litPixels(redChannel()), 0);
}

} // namespace
