// The options panel on a real application window: its controls, how it draws its check boxes,
// clicks and touches on them, and its connections to the window's signals.
#include "platform/panel/options_panel.h"
#include "platform/process/app_basic.h"
#include "platform/window/window_signals.h"

#include "platform/draw/gl.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// The channels are widened to int so that EXPECT_NEAR can compare them.
struct Rgb {
    int r, g, b;
};

// The panel as the game fills it, on a window of the default settings.
class OptionsPanelTest : public ::testing::Test {
protected:
    // A real window is opened first, since the panel constructor throws without one. The label and
    // separator come first, so the two check boxes are controls 2 and 3.
    void SetUp() override {
        app.open(fw::RendererGl{}, "panel test");
        panel = std::make_unique<fw::OptionsPanel>(&app);
        panel->addLabel("OPTIONS:");
        panel->addSeparator();
        // With no default given, addParam stores true into each flag, even though both start
        // false.
        grid = panel->addParam("Show grid?", &showGrid);
        music = panel->addParam("Play music?", &playMusic);
    }

    // The global checked colour is put back so that later tests draw white boxes. The panel is
    // destroyed while the window is still open.
    void TearDown() override {
        fw::checkedBoxColor = fw::ColorA(1, 1, 1, 1);
        panel.reset();
        app.close();
    }

    // One frame's 2-D pass as the game leaves it: a grey clear, blending and depth on.
    void drawFrame() {
        // 0.7 × 255 = 178.5, and these tests read the cleared grey back as 178 wherever the panel
        // has not drawn.
        glClearColor(0.7f, 0.7f, 0.7f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        panel->draw();
    }

    Rgb pixel(float x, float y) const {
        std::array<unsigned char, 4> p{};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom, so window y is flipped: y = 0 reads row windowHeight() -
        // 1.
        glReadPixels(static_cast<int>(x), app.windowHeight() - 1 - static_cast<int>(y), 1, 1,
                     GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2]};
    }

    // The middle of a check box: it sits at the left end of its row.
    static fw::Vec2f boxCentre(const fw::BoolVarControl* c) {
        const fw::Rectf& a = c->activeArea();
        // The point is 5 pixels in from the active area's left edge, halfway down the row.
        return {a.x1 + 5, (a.y1 + a.y2) / 2};
    }

    void click(fw::Vec2f at, bool left = true) {
        // The click goes through the window's signal rather than a direct panel call, so it also
        // tests the panel's connection.
        app.window()->mouseDownSignal()(
            fw::MouseEvent(static_cast<int>(at.x), static_cast<int>(at.y), left));
    }

    fw::AppBasic app;
    std::unique_ptr<fw::OptionsPanel> panel;
    bool showGrid = false;
    bool playMusic = false;
    fw::BoolVarControl* grid = nullptr;
    fw::BoolVarControl* music = nullptr;
};

TEST_F(OptionsPanelTest, ControlsAreAppendedInOrderAndACheckBoxStoresItsDefault) {
    const auto& controls = panel->controls();
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(dynamic_cast<fw::LabelControl*>(controls[0].get())->text(), "OPTIONS:");
    EXPECT_NE(dynamic_cast<fw::SeparatorControl*>(controls[1].get()), nullptr);
    EXPECT_EQ(controls[2].get(), grid);
    EXPECT_EQ(controls[3].get(), music);
    EXPECT_EQ(grid->var(), &showGrid);
    // Both flags were false before addParam, so the default argument made them true.
    EXPECT_TRUE(showGrid);
    EXPECT_TRUE(playMusic);

    bool off = true;
    panel->addParam("Off?", &off, false);
    EXPECT_FALSE(off);
}

TEST_F(OptionsPanelTest, BoxesShowTheCheckedAndUncheckedColoursBesideTheirLabels) {
    struct Case {
        fw::ColorA checked;
        bool grid, music;
        Rgb gridBox, musicBox;
    } cases[] = {
        {fw::ColorA(1, 1, 1, 1), true, true, {255, 255, 255}, {255, 255, 255}},
        {fw::ColorA(1, 0, 0, 1), true, false, {255, 0, 0}, {77, 77, 77}},
        {fw::ColorA(1, 0, 0, 1), false, true, {77, 77, 77}, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        fw::checkedBoxColor = c.checked;
        showGrid = c.grid;
        playMusic = c.music;
        drawFrame();
        const auto expectColour = [&](fw::Vec2f at, Rgb want, const char* what) {
            const Rgb got = pixel(at.x, at.y);
            EXPECT_NEAR(got.r, want.r, 1) << what;
            EXPECT_NEAR(got.g, want.g, 1) << what;
            EXPECT_NEAR(got.b, want.b, 1) << what;
        };
        expectColour(boxCentre(grid), c.gridBox, "Show grid? box");
        expectColour(boxCentre(music), c.musicBox, "Play music? box");
    }

    // Labels are light text on the panel's dark ground, to the right of each box.
    for (const fw::BoolVarControl* c : {grid, music}) {
        const fw::Rectf& a = c->activeArea();
        int text = 0, ground = 0;
        for (float y = a.y1; y < a.y2; ++y) {
            // The scan starts 12 pixels right of the row's left edge, past the box, and runs to
            // 80. Bright pixels (red > 150) count as text and dark ones (red < 80) as ground.
            for (float x = a.x1 + 12; x < a.x1 + 80; ++x) {
                const Rgb p = pixel(x, y);
                text += p.r > 150;
                ground += p.r < 80;
            }
        }
        EXPECT_GT(text, 15) << c->label();
        EXPECT_GT(ground, text) << c->label();
    }
    // Below the panel the frame is untouched.
    EXPECT_EQ(pixel(100, grid->activeArea().y2 + 40).r, 178);
}

// Projection, modelview, culling and current colour are set to odd values. After drawing, each
// must read back unchanged, as must depth test and depth writes, with no GL error.
TEST_F(OptionsPanelTest, DrawingPutsBackTheStateItChanges) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -40);
    glEnable(GL_CULL_FACE);
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    drawFrame();

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    GLfloat projection[16], modelView[16], colour[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(projection[0], 1);   // the frustum's, not the window's 2 / width
    EXPECT_FLOAT_EQ(modelView[14], -40); // the translation survives
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OptionsPanelTest, APressOnABoxTogglesItsFlagWhereItWasLastDrawn) {
    drawFrame();
    const fw::Vec2f gridAt = boxCentre(grid);
    // This point is on the music row's label, 40 pixels in, to show that the whole row is the hit
    // area, not just the box.
    const fw::Vec2f musicLabel{music->activeArea().x1 + 40, boxCentre(music).y};
    const fw::Vec2f outside{grid->activeArea().x2 + 20, gridAt.y};
    struct Case {
        const char* what;
        fw::Vec2f at;
        bool left;
        bool grid, music; // the flags after the press
    } cases[] = {
        {"grid box", gridAt, true, false, true},
        {"grid box again", gridAt, true, true, true},
        {"music label", musicLabel, true, true, false},
        {"right button", gridAt, false, true, false},
        {"right of the panel", outside, true, true, false},
        {"above the grid row", {gridAt.x, grid->activeArea().y1 - 1}, true, true, false},
    };
    // The cases run in order on shared flags, so each expected pair is the state after that press
    // and every press before it.
    for (const Case& c : cases) {
        click(c.at, c.left);
        EXPECT_EQ(showGrid, c.grid) << c.what;
        EXPECT_EQ(playMusic, c.music) << c.what;
    }

    // Touches: one that begins on a box toggles it; moving and lifting do nothing more.
    fw::Window& w = *app.window();
    // Touch id 7 lands on the grid box. Only the began signal toggles it, from true to false, and
    // the move, end, mouse-up and drag events after it leave it false.
    const fw::TouchEvent onGrid({fw::Touch{7, gridAt.x, gridAt.y}});
    w.touchesBeganSignal()(onGrid);
    EXPECT_FALSE(showGrid);
    w.touchesMovedSignal()(onGrid);
    w.touchesEndedSignal()(onGrid);
    app.window()->mouseUpSignal()(fw::MouseEvent(int(gridAt.x), int(gridAt.y), true));
    app.window()->mouseDragSignal()(fw::MouseEvent(int(gridAt.x), int(gridAt.y), true));
    EXPECT_FALSE(showGrid);
    // Two fingers at once, one on each box.
    w.touchesBeganSignal()(fw::TouchEvent(
        {fw::Touch{8, gridAt.x, gridAt.y}, fw::Touch{9, musicLabel.x, musicLabel.y}}));
    // Each touch in a began event is tested on its own, so both flags flip from false to true.
    EXPECT_TRUE(showGrid);
    EXPECT_TRUE(playMusic);
}

// Before any draw the panel has no place on screen, so no click in the 240 by 120 corner toggles
// anything.
TEST_F(OptionsPanelTest, WithoutADrawNothingToggles) {
    // Sweep the whole upper-left corner where the panel would be.
    for (int y = 0; y < 120; y += 2)
        for (int x = 0; x < 240; x += 2)
            click({float(x), float(y)});
    EXPECT_TRUE(showGrid);
    EXPECT_TRUE(playMusic);
}

TEST_F(OptionsPanelTest, AHiddenPanelStillTogglesButADisabledOneDoesNot) {
    drawFrame();
    const fw::Vec2f gridAt = boxCentre(grid);
    // Frames without the panel: the boxes are gone from the screen, not from the hit test.
    glClear(GL_COLOR_BUFFER_BIT);
    click(gridAt);
    EXPECT_FALSE(showGrid);

    // Disabled, the panel ignores the press and draws nothing, so the box centre shows the grey
    // clear colour.
    panel->enabled = false;
    click(gridAt);
    EXPECT_FALSE(showGrid);
    drawFrame();
    EXPECT_EQ(pixel(gridAt.x, gridAt.y).r, 178) << "a disabled panel draws nothing";

    // Enabled again, the panel toggles on the next press.
    panel->enabled = true;
    click(gridAt);
    EXPECT_TRUE(showGrid);
}

TEST_F(OptionsPanelTest, AfterDisconnectTheWindowsSignalsReachNothing) {
    drawFrame();
    fw::Window& w = *app.window();
    const auto slots = [&] {
        return std::array<std::size_t, 6>{
            w.mouseDownSignal().num_slots(),    w.mouseUpSignal().num_slots(),
            w.mouseDragSignal().num_slots(),    w.touchesBeganSignal().num_slots(),
            w.touchesMovedSignal().num_slots(), w.touchesEndedSignal().num_slots()};
    };
    // While connected, each of the six signals has one slot.
    EXPECT_EQ(slots(), (std::array<std::size_t, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(panel->isConnected());

    panel->disconnect();
    EXPECT_FALSE(panel->isConnected());
    // After disconnect all six counts are zero, and neither the click nor the touch below changes
    // showGrid.
    EXPECT_EQ(slots(), (std::array<std::size_t, 6>{}));
    const fw::Vec2f at = boxCentre(grid);
    click(at);
    w.touchesBeganSignal()(fw::TouchEvent({fw::Touch{1, at.x, at.y}}));
    EXPECT_TRUE(showGrid);

    // The handlers themselves still work when called.
    panel->onMouseDown(fw::MouseEvent(int(at.x), int(at.y), true));
    EXPECT_FALSE(showGrid);
}

TEST(OptionsPanel, DeletingThePanelDisconnectsIt) {
    fw::AppBasic app;
    app.open(fw::RendererGl{}, "panel test");
    bool flag = false;
    {
        // The panel lives only in this block, so its destructor runs before the slot counts are
        // read.
        fw::OptionsPanel panel(&app);
        panel.addParam("Flag?", &flag);
    }
    EXPECT_EQ(app.window()->mouseDownSignal().num_slots(), 0u);
    EXPECT_EQ(app.window()->touchesBeganSignal().num_slots(), 0u);
    app.window()->mouseDownSignal()(fw::MouseEvent(20, 40, true)); // must not reach freed memory
    app.close();
}

TEST(OptionsPanel, NeedsAnOpenWindow) {
    fw::AppBasic app;
    // The constructor throws std::invalid_argument both for an app whose window was never opened
    // and for a null app.
    EXPECT_THROW(fw::OptionsPanel{&app}, std::invalid_argument);
    EXPECT_THROW(fw::OptionsPanel{nullptr}, std::invalid_argument);
}

} // namespace
