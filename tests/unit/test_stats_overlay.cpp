// The statistics overlay: its seven lines of text, and how and where it draws them.
#include "render/stats_overlay.h"
#include "support/world_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using world_test::WorldTest;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class StatsOverlayText : public WorldTest {};

TEST_F(StatsOverlayText, ShowsTheCountersInSevenLines) {
    vor::StatsOverlay& o = *vor::statsOverlay;
    struct Case {
        float fps, ups, msPerFrame;
        int triangles, vertices, bodies;
        vor::GameState state;
        std::vector<std::string> lines;
    } cases[] = {
        {0,
         0,
         0,
         0,
         0,
         0,
         vor::TITLE,
         {"Frames Per Second: 0.00", "Updates Per Second: 0.00", "Ms Per Frame: 0.0000",
          "Triangle Count: 0", "Vertex Count: 0", "Rigid Bodies: 0", "Game State: TITLE"}},
        {60,
         1001,
         1000.0f / 60,
         34196,
         20000,
         206,
         vor::P2_WINS,
         {"Frames Per Second: 60.00", "Updates Per Second: 1001.00", "Ms Per Frame: 16.6667",
          "Triangle Count: 34196", "Vertex Count: 20000", "Rigid Bodies: 206",
          "Game State: P2_WINS"}},
        {63,
         1001,
         15.873015f,
         -1,
         7,
         1,
         vor::PLAYING,
         {"Frames Per Second: 63.00", "Updates Per Second: 1001.00", "Ms Per Frame: 15.8730",
          "Triangle Count: -1", "Vertex Count: 7", "Rigid Bodies: 1", "Game State: PLAYING"}},
    };
    for (const Case& c : cases) {
        o.fps = c.fps;
        o.ups = c.ups;
        o.msPerFrame = c.msPerFrame;
        o.triangleCount = c.triangles;
        o.vertexCount = c.vertices;
        o.rigidBodies = c.bodies;
        w->state = c.state;
        const std::string text = o.text();
        EXPECT_EQ(linesOf(text), c.lines);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
    }
}

TEST_F(StatsOverlayText, CountsStartAtZeroAndTheWorldIsCounted) {
    // Before a second of frames has passed the figures read zero, while the counts already hold
    // the walls and the two players with their pellets.
    EXPECT_EQ(vor::statsOverlay->fps, 0);
    EXPECT_EQ(vor::statsOverlay->ups, 0);
    EXPECT_EQ(vor::statsOverlay->msPerFrame, 0);
    EXPECT_EQ(vor::statsOverlay->rigidBodies, 4 + 2 * 101);
    EXPECT_GT(vor::statsOverlay->vertexCount, 0);
    EXPECT_GT(vor::statsOverlay->triangleCount, 0);
}

// A small start-up window, so that the text runs past the bottom of its rectangle.
class StatsOverlayDrawing : public WorldTest {
protected:
    StatsOverlayDrawing() : WorldTest(480, 80) {}

    // Window rows in [y1, y2) of the text column that hold white text.
    int whiteRows(int y1, int y2) {
        int rows = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = 40; x < 300; ++x) {
                const world_test::Rgb p = pixel(x, y);
                if (p.r > 240 && p.g > 240 && p.b > 240) {
                    ++rows;
                    break;
                }
            }
        return rows;
    }
};

TEST_F(StatsOverlayDrawing, DrawsWhiteTextClippedToTheStartUpWindow) {
    const fw::Rectf r = vor::statsOverlay->textRect;
    EXPECT_EQ(r.x1, 40);
    EXPECT_EQ(r.y1, vor::statsOverlay->font->getAscent() + 20);
    EXPECT_EQ(r.x2, 480);
    EXPECT_EQ(r.y2, 80);

    app.window()->setSize(800, 400);
    // The X server and the GL driver take the new size over a few frames, and a busy machine
    // takes longer; the frames go on until the viewport follows.
    auto viewportIs800x400 = [] {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        return viewport[2] == 800 && viewport[3] == 400;
    };
    for (int i = 0; i < 1000 && !viewportIs800x400(); ++i) {
        app.runFrame();
        SDL_Delay(10);
    }
    ASSERT_TRUE(viewportIs800x400());
    ASSERT_EQ(app.windowWidth(), 800);
    w->showStats = true;
    w->showGrid = false;
    // No banner in the way: the go banner has faded after a second of play.
    w->state = vor::PLAYING;
    w->playTime = 5;
    drawFrame();

    EXPECT_GT(whiteRows(static_cast<int>(r.y1), 80), 0) << "no text inside the rectangle";
    EXPECT_EQ(whiteRows(0, static_cast<int>(r.y1) - 1), 0) << "text above the rectangle";
    EXPECT_EQ(whiteRows(80, 400), 0) << "text below the start-up window's bottom";
    // Left of the rectangle stays clear.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 38; ++x)
            ASSERT_FALSE(pixel(x, y) == (world_test::Rgb{255, 255, 255})) << x << "," << y;

    // What the draw leaves.
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(depthMask, GL_TRUE);
    // The options panel is not shown, so the overlay is the last to touch blending.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(colour[1], 1);
    EXPECT_EQ(colour[2], 1);
    EXPECT_EQ(colour[3], 1);
}

} // namespace
