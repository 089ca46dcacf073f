// world_fixture.h -- the fixture of the World tests: the real application on a real window,
// with a driven clock, sounds recorded as they start, and pixels read back from the frame.
#pragma once

#include "app/app.h"
#include "objects/physics_world.h"
#include "objects/player.h"
#include "platform/draw/gl.h"
#include "platform/panel/options_panel.h"
#include "support/driven_game.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace world_test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The grey the frame is cleared to.
constexpr Rgb kClearGrey{178, 178, 178};

using testing_support::SizedApp;

// A whole frame read back from the back buffer.
class Frame {
public:
    Frame(int width, int height) : width_(width), height_(height), rgba_(width * height * 4) {
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    }
    // y down from the top.
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &rgba_[(std::size_t(height_ - 1 - y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // RGBA bytes as GL gives them, rows from the bottom.
    const std::vector<std::uint8_t>& bytes() const { return rgba_; }
    int width() const { return width_; }

private:
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

// A thin fixture over the driven game: every test opens the game as a fresh process would, on
// a window without multisampling, so that pixels read back are exact, unless a fixture asks for
// another renderer before SetUp.
class WorldTest : public ::testing::Test {
protected:
    WorldTest(int width = 1280, int height = 720) : app(width, height) {}

    void SetUp() override {
        testing_support::GameStart start;
        start.renderer = renderer;
        start.soundLog = &sounds;
        game.emplace(app, start);
        w = vor::world;
    }

    void TearDown() override { game.reset(); }

    // The loop's own fixed step: the World, the Inputs, the physics and the step figure.
    void step(int count = 1) { game->step(count); }

    // One frame of the real loop that lasted `ms`.
    void frame(double ms) { game->update(ms); }

    // Draws one frame as the game does and leaves it in the back buffer.
    void drawFrame() { game->draw(); }

    Rgb pixel(int x, int y) const {
        std::array<unsigned char, 4> p{};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, app.windowHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2]};
    }

    int count(int soundId) const {
        int n = 0;
        for (int id : sounds)
            n += id == soundId;
        return n;
    }

    // Takes the World down together with the options panel, whose check boxes point into the
    // World's flags, and puts up an empty panel as App::setup does, for the next World the test
    // builds to fill. The Inputs still hold the old World's players: nothing may step until the
    // test is over.
    void dropWorld() {
        delete vor::world;
        vor::world = nullptr;
        w = nullptr;
        delete vor::optionsPanel; // disconnected as it goes
        vor::optionsPanel = new fw::OptionsPanel(vor::appInstance);
        vor::optionsPanel->enabled = true;
    }

    // Puts the round into PLAYING as the start request and the state machine would.
    void startPlaying() {
        w->restartRound();
        w->startRequested = true;
        w->musicClock = w->musicPeriod;
        step();
        ASSERT_EQ(w->state, vor::PLAYING);
    }

    SizedApp app;
    fw::RendererGl renderer{{0}};                    // the window's, as SetUp opens it
    std::optional<testing_support::DrivenGame> game; // open from SetUp to TearDown
    vor::World* w = nullptr;
    std::vector<int> sounds; // ids of the sounds started, in order
};

} // namespace world_test
