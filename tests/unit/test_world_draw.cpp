// The World's frame as it reaches the window: banners and their rectangles, the score boxes, the
// walls and their outlines, the grid's fade and the options panel's check boxes.
#include "support/world_fixture.h"

#include "named_assets.h"
#include "platform/draw/image.h"
#include "platform/panel/options_panel.h"
#include "platform/process/resources.h"
#include "platform/window/window_signals.h"
#include "render/render_data.h"
#include "render/stats_overlay.h"

#include <cmath>
#include <cstdint>

namespace {

using world_test::Frame;
using world_test::kClearGrey;
using world_test::Rgb;
using world_test::WorldTest;

bool near(const Rgb& a, const Rgb& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A texture of one opaque colour, so that what it covers on screen is a plain rectangle.
fw::Texture solidTexture(const Rgb& c) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
    return fw::Texture(std::make_shared<fw::ImageSource>(4, 4, true, std::move(pixels)));
}

constexpr Rgb kBannerColour{255, 0, 255};

Rgb digitColour(int d) {
    return {10 + 24 * d, 200, 255};
}
Rgb winColour(int k) {
    return {255, 40 + 50 * k, 0};
}

class WorldDraw : public WorldTest {
protected:
    WorldDraw(int width = 1280, int height = 720) : WorldTest(width, height) {}

    // Play with no banner left and the camera where a test puts it.
    void quietPlay() {
        startPlaying();
        w->playTime = 5;
    }

    Frame drawn() {
        drawFrame();
        return Frame(app.windowWidth(), app.windowHeight());
    }

    // The camera's eye at distance d, the grid faded for distance g.
    void cameraAt(float d, float g) {
        w->camera.lookAt(fw::Vec3f(0, 0, d), fw::Vec3f(0));
        w->cameraDistance = g;
    }
};

// A plain rectangle of `colour` covering exactly the pixels from (x1, y1) to (x2, y2), exclusive.
void expectRectangle(const Frame& f, const fw::Area& r, const Rgb& colour,
                     const std::string& what) {
    EXPECT_EQ(f.at(r.x1, r.y1), colour) << what << " upper left";
    EXPECT_EQ(f.at(r.x2 - 1, r.y2 - 1), colour) << what << " lower right";
    EXPECT_EQ(f.at((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2), colour) << what << " centre";
    EXPECT_NE(f.at(r.x1 - 1, r.y1), colour) << what << " left of it";
    EXPECT_NE(f.at(r.x1, r.y1 - 1), colour) << what << " above it";
    EXPECT_NE(f.at(r.x2, r.y2 - 1), colour) << what << " right of it";
    EXPECT_NE(f.at(r.x2 - 1, r.y2), colour) << what << " below it";
}

TEST_F(WorldDraw, TheTitleBannerShowsItsPictureOverItsRectangle) {
    // What lies behind the banner, drawn first without it.
    w->state = vor::PLAYING;
    w->playTime = 5;
    const Frame behind = drawn();
    w->state = vor::TITLE;
    const Frame frame = drawn();

    const fw::ImageSourceRef title =
        fw::loadImageSource(fw::loadEmbeddedResource(assets::kTitlePng));
    // 64 by 16 texels over 576 by 144 pixels from (352, 288): 9 pixels a texel.
    int opaque = 0;
    for (int ty = 0; ty < title->getHeight(); ++ty) {
        for (int tx = 0; tx < title->getWidth(); ++tx) {
            const std::uint8_t* t = title->pixel(tx, ty);
            const int x = 352 + 9 * tx + 4;
            const int y = 288 + 9 * ty + 4;
            const float a = t[3] / 255.0f;
            const Rgb b = behind.at(x, y);
            const Rgb expected{int(std::lround(t[0] * a + b.r * (1 - a))),
                               int(std::lround(t[1] * a + b.g * (1 - a))),
                               int(std::lround(t[2] * a + b.b * (1 - a)))};
            EXPECT_TRUE(near(frame.at(x, y), expected))
                << "texel " << tx << ", " << ty << ": " << frame.at(x, y) << " not " << expected;
            opaque += t[3] == 255;
        }
    }
    EXPECT_GT(opaque, 100);
}

struct BannerCase {
    int width, height;
    fw::Area rect;
};

void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class BannerLayout : public WorldDraw, public ::testing::WithParamInterface<BannerCase> {
protected:
    BannerLayout() : WorldDraw(GetParam().width, GetParam().height) {}
};

TEST_P(BannerLayout, TheBannerRectangleFollowsTheWindow) {
    ASSERT_EQ(app.windowWidth(), GetParam().width);
    w->titleTexture = solidTexture(kBannerColour);
    expectRectangle(drawn(), GetParam().rect, kBannerColour, "banner");
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BannerLayout,
                         ::testing::Values(BannerCase{1280, 720, {352, 288, 928, 432}},
                                           BannerCase{1281, 720, {352, 288, 929, 432}},
                                           BannerCase{1000, 1000, {100, 400, 900, 600}}));

TEST_F(WorldDraw, EachStateShowsItsBanner) {
    w->titleTexture = solidTexture({255, 0, 1});
    w->readyTexture = solidTexture({255, 0, 2});
    w->goTexture = solidTexture({255, 0, 3});
    for (int k = 0; k < 4; ++k)
        w->winTextures[k] = solidTexture(winColour(k));
    struct Case {
        vor::GameState state;
        Rgb banner;
    } cases[] = {
        {vor::TITLE, {255, 0, 1}},    {vor::READY, {255, 0, 2}},    {vor::PLAYING, {255, 0, 3}},
        {vor::P1_WINS, winColour(0)}, {vor::P2_WINS, winColour(1)}, {vor::P3_WINS, winColour(2)},
        {vor::P4_WINS, winColour(3)},
    };
    for (const Case& c : cases) {
        w->state = c.state;
        w->playTime = 0;
        EXPECT_EQ(drawn().at(640, 360), c.banner) << vor::gameStateNames[c.state];
    }
}

TEST_F(WorldDraw, TheGoBannerFadesOutOverTheFirstSecondOfPlay) {
    quietPlay();
    w->goTexture = solidTexture({255, 255, 255});
    const Rgb behind = drawn().at(640, 300);
    struct Case {
        float playTime, alpha;
    } cases[] = {{0, 1}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.999f, 0.001f}, {1, 0}, {3, 0}};
    for (const Case& c : cases) {
        w->playTime = c.playTime;
        const Rgb got = drawn().at(640, 300);
        const auto mix = [&](int b) { return int(std::lround(255 * c.alpha + b * (1 - c.alpha))); };
        EXPECT_TRUE(near(got, {mix(behind.r), mix(behind.g), mix(behind.b)}))
            << "play time " << c.playTime << ": " << got;
    }
}

struct ScoreCase {
    int width, height;
    int side; // of a digit box
    fw::Area firstBoxes[4];
};

void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class ScoreLayout : public WorldDraw, public ::testing::WithParamInterface<ScoreCase> {
protected:
    ScoreLayout() : WorldDraw(GetParam().width, GetParam().height) {}
};

TEST_P(ScoreLayout, EveryPlayersScoreShowsAsThreeDigitsInItsCorner) {
    const ScoreCase& c = GetParam();
    w->createPlayer();
    w->createPlayer();
    for (int d = 0; d < 10; ++d)
        w->digitTextures[d] = solidTexture(digitColour(d));
    // Dead or alive, every player's count shows; past 999 only the last three digits.
    const int wins[4] = {7, 1234, 0, 42};
    const int digits[4][3] = {{0, 0, 7}, {2, 3, 4}, {0, 0, 0}, {0, 4, 2}};
    for (int i = 0; i < 4; ++i)
        w->players[i]->wins = wins[i];
    w->players[2]->alive = false;
    w->showGrid = false;
    w->state = vor::P3_WINS;
    const Frame frame = drawn();
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            const fw::Area& first = c.firstBoxes[i];
            const fw::Area box(first.x1 + k * c.side, first.y1, first.x2 + k * c.side, first.y2);
            const std::string what = "player " + std::to_string(i) + " digit " + std::to_string(k);
            EXPECT_EQ(frame.at(box.x1, box.y1), digitColour(digits[i][k])) << what;
            EXPECT_EQ(frame.at(box.x2 - 1, box.y2 - 1), digitColour(digits[i][k])) << what;
            EXPECT_NE(frame.at(box.x1, box.y1 - 1), digitColour(digits[i][k])) << what;
            EXPECT_NE(frame.at(box.x1, box.y2), digitColour(digits[i][k])) << what;
        }
        // Nothing before the first box or after the last.
        const fw::Area& first = c.firstBoxes[i];
        EXPECT_EQ(frame.at(first.x1 - 1, first.y1), kClearGrey) << "player " << i;
        EXPECT_EQ(frame.at(first.x1 + 3 * c.side, first.y1), kClearGrey) << "player " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScoreLayout,
                         ::testing::Values(ScoreCase{1280,
                                                     720,
                                                     80,
                                                     {{20, 20, 100, 100},
                                                      {1020, 620, 1100, 700},
                                                      {1020, 20, 1100, 100},
                                                      {20, 620, 100, 700}}},
                                           // 1000 / 16 = 62 pixels, truncated.
                                           ScoreCase{1000,
                                                     700,
                                                     62,
                                                     {{20, 20, 82, 82},
                                                      {794, 618, 856, 680},
                                                      {794, 20, 856, 82},
                                                      {20, 618, 82, 680}}}));

TEST_F(WorldDraw, ADigitAboveNineDrawsNothing) {
    for (int d = 0; d < 10; ++d)
        w->digitTextures[d] = solidTexture(digitColour(d));
    quietPlay();
    drawFrame();
    w->drawDigit(10, fw::Area(0, 0, 100, 100));
    w->drawDigit(9, fw::Area(100, 0, 200, 100));
    const Frame frame(app.windowWidth(), app.windowHeight());
    EXPECT_NE(frame.at(50, 50), digitColour(0));
    EXPECT_EQ(frame.at(150, 50), digitColour(9));
}

// At the farthest camera distance the walls show as red bars with a black rim on both sides.
TEST_F(WorldDraw, WallsAreRedWithBlackOutlinesAtTheArenaEdges) {
    const Frame frame = drawn(); // the title: camera at 40
    struct Scan {
        const char* wall;
        int x0, y0, dx, dy, length; // a line of pixels across the wall, from the outside in
    } scans[] = {
        {"top", 640, 160, 0, 1, 50},
        {"bottom", 640, 560, 0, -1, 50},
        {"left", 300, 250, 1, 0, 50},
        {"right", 980, 250, -1, 0, 50},
    };
    const Rgb red{255, 0, 0}, black{0, 0, 0};
    for (const Scan& s : scans) {
        std::vector<Rgb> line;
        for (int i = 0; i < s.length; ++i)
            line.push_back(frame.at(s.x0 + i * s.dx, s.y0 + i * s.dy));
        std::size_t first = 0;
        while (first < line.size() && !(line[first] == red))
            ++first;
        std::size_t last = first;
        while (last < line.size() && line[last] == red)
            ++last;
        ASSERT_LT(first, line.size()) << s.wall << ": no red";
        EXPECT_GE(last - first, 10u) << s.wall;
        EXPECT_EQ(line[first - 1], black) << s.wall << ": no outline outside";
        ASSERT_LT(last, line.size()) << s.wall;
        EXPECT_EQ(line[last], black) << s.wall << ": no outline inside";
        // Outside the arena, the clear colour.
        EXPECT_EQ(line[0], kClearGrey) << s.wall;
    }
}

// The vertical grid line at x = 1 seen from distance 10, where it is three pixels wide.
constexpr int kGridX = 699, kGridY = 360;

TEST_F(WorldDraw, TheGridFadesWithTheCameraDistance) {
    quietPlay();
    struct Case {
        float distance, alpha;
    } cases[] = {{40, 1}, {28, 0.5f}, {25, 0.375f}, {16, 0}, {12, 0}};
    for (const Case& c : cases) {
        cameraAt(10, c.distance);
        const Rgb got = drawn().at(kGridX, kGridY);
        EXPECT_FLOAT_EQ(w->gridLines[0]->renderData->color.a, c.alpha) << c.distance;
        const int expected = int(std::lround(178.5 * (1 - c.alpha) + 51 * c.alpha));
        EXPECT_NEAR(got.r, expected, 2) << "distance " << c.distance;
        // The line keeps its dark grey; only the alpha follows the distance.
        EXPECT_EQ(w->gridLines[0]->renderData->color.r, 0.2f);
    }
    // Hidden, the grid is neither drawn nor has its alpha written.
    w->showGrid = false;
    w->gridLines[0]->renderData->color.a = 0.125f;
    cameraAt(10, 40);
    EXPECT_EQ(drawn().at(kGridX, kGridY), kClearGrey);
    EXPECT_EQ(w->gridLines[0]->renderData->color.a, 0.125f);
}

fw::BoolVarControl* checkBox(const std::string& label) {
    for (const auto& c : vor::optionsPanel->controls())
        if (auto* box = dynamic_cast<fw::BoolVarControl*>(c.get()); box && box->label() == label)
            return box;
    return nullptr;
}

TEST_F(WorldDraw, AClickOnShowGridInTheOptionsPanelRemovesTheGrid) {
    quietPlay();
    cameraAt(10, 40);
    w->showOptions = true;
    const Frame before = drawn();
    fw::BoolVarControl* grid = checkBox("Show grid?");
    fw::BoolVarControl* music = checkBox("Play music?");
    ASSERT_TRUE(grid && music);
    const fw::Rectf& box = grid->activeArea();
    const int bx = int(box.x1) + 5, by = int((box.y1 + box.y2) / 2);
    const fw::Rectf& musicBox = music->activeArea();
    const int mx = int(musicBox.x1) + 5, my = int((musicBox.y1 + musicBox.y2) / 2);
    // Checked boxes are red.
    EXPECT_EQ(before.at(bx, by), (Rgb{255, 0, 0}));
    EXPECT_EQ(before.at(mx, my), (Rgb{255, 0, 0}));
    EXPECT_NEAR(before.at(kGridX, kGridY).r, 51, 2);

    app.window()->mouseDownSignal()(fw::MouseEvent(bx, by, true));
    EXPECT_FALSE(w->showGrid);
    EXPECT_TRUE(w->playMusic);
    const Frame after = drawn();
    EXPECT_EQ(after.at(kGridX, kGridY), kClearGrey);
    EXPECT_NEAR(after.at(bx, by).r, 76, 2); // unchecked: 0.3 grey
    EXPECT_EQ(after.at(mx, my), (Rgb{255, 0, 0}));

    // Without showOptions the panel is not drawn.
    w->showOptions = false;
    EXPECT_NE(drawn().at(mx, my), (Rgb{255, 0, 0}));
}

// The way a player takes the grid away, from the opening on: under the title, with the camera at
// its farthest, G shows the options panel and a click on its grid box leaves the grid out of the
// next frame. The title lasts for all of it in the game's own time, however slowly a machine
// draws; the end-to-end round sees it only where its pictures come early enough.
TEST_F(WorldDraw, UnderTheTitleTheOptionsPanelTakesTheGridAway) {
    // Under the title this region shows grid lines on the clear grey and nothing else: the
    // banner, the ships and the panel are all outside it.
    const fw::Area region(400, 200, 880, 280);
    auto gridPixels = [&](const Frame& f) {
        int n = 0;
        for (int y = region.y1; y < region.y2; ++y)
            for (int x = region.x1; x < region.x2; ++x)
                n += f.at(x, y) != kClearGrey;
        return n;
    };
    ASSERT_TRUE(game->frame(false));
    game->keyDown('g');
    game->keyUp('g');
    ASSERT_TRUE(game->frame(false));
    ASSERT_EQ(w->state, vor::TITLE);
    ASSERT_TRUE(w->showOptions);
    const Frame before = drawn();
    EXPECT_GT(gridPixels(before), 100) << "no grid under the title";

    fw::BoolVarControl* grid = checkBox("Show grid?");
    ASSERT_NE(grid, nullptr);
    const fw::Rectf& box = grid->activeArea();
    const int bx = int(box.x1) + 5, by = int((box.y1 + box.y2) / 2);
    EXPECT_EQ(before.at(bx, by), (Rgb{255, 0, 0}));
    app.window()->mouseDownSignal()(fw::MouseEvent(bx, by, true));
    app.window()->mouseUpSignal()(fw::MouseEvent(bx, by, true));
    ASSERT_TRUE(game->frame(false));
    ASSERT_EQ(w->state, vor::TITLE);
    const Frame after = drawn();
    EXPECT_NEAR(after.at(bx, by).r, 76, 2); // unchecked: 0.3 grey
    EXPECT_EQ(gridPixels(after), 0) << "the grid still shows after the click";
}

TEST_F(WorldDraw, WireframeOutlinesTheBannerButNotTheOptionsPanel) {
    w->titleTexture = solidTexture(kBannerColour);
    w->showOptions = true;
    w->wireframe = true;
    const Frame frame = drawn();
    // Inside the banner's outline only what lies behind it shows.
    EXPECT_NE(frame.at(500, 330), kBannerColour);
    int onOutline = 0;
    for (int x = 352; x < 928; ++x)
        onOutline += frame.at(x, 288) == kBannerColour;
    EXPECT_GT(onOutline, 500);
    const fw::Rectf& box = checkBox("Show grid?")->activeArea();
    EXPECT_EQ(frame.at(int(box.x1) + 5, int((box.y1 + box.y2) / 2)), (Rgb{255, 0, 0}));
}

TEST_F(WorldDraw, TheStatisticsOverlayShowsOnlyWhenAsked) {
    quietPlay();
    const Frame without = drawn();
    w->showStats = true;
    const Frame with = drawn();
    const fw::Rectf& r = vor::statsOverlay->textRect;
    int changed = 0;
    for (int y = int(r.y1); y < int(r.y2) && y < app.windowHeight(); ++y)
        for (int x = int(r.x1); x < int(r.x2) && x < app.windowWidth(); ++x)
            changed += with.at(x, y) != without.at(x, y);
    EXPECT_GT(changed, 200);
}

} // namespace
