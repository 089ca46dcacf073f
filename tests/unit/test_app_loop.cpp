// The shell's frame timing with a driven clock: steps per frame, the cap, the wrap, the figures.
#include "app/app.h"
#include "objects/physics_world.h"
#include "render/stats_overlay.h"
#include "support/driven_game.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

class AppLoopTest : public ::testing::Test {
protected:
    void SetUp() override { game.emplace(testing_support::GameStart{{{0}}, startSeconds()}); }
    void TearDown() override { game.reset(); }
    virtual double startSeconds() { return 100.0; }

    // Runs one frame that lasted `ms` and returns how many fixed steps it ran.
    int frame(double ms) {
        const float before = vor::stepCount;
        const float upsBefore = vor::statsOverlay->ups;
        game->update(ms);
        // stepCount restarts at every full second of steps; the figure tells when it did.
        if (vor::statsOverlay->ups != upsBefore || vor::stepCount < before)
            return static_cast<int>(vor::stepCount + vor::statsOverlay->ups - before);
        return static_cast<int>(vor::stepCount - before);
    }

    std::optional<testing_support::DrivenGame> game;
};

TEST_F(AppLoopTest, StepsFollowTheFrameTimeUpToTheCap) {
    struct Case {
        double frameMs;
        int steps;
    } cases[] = {{0, 0}, {1, 1}, {15, 15}, {16, 16}, {17, 16}, {250, 16}, {5000, 16}, {3, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(frame(c.frameMs), c.steps) << c.frameMs << " ms";
        EXPECT_EQ(vor::pendingMs, 0u);
    }
}

TEST_F(AppLoopTest, TheFirstFrameCountsFromSetup) {
    EXPECT_EQ(frame(5), 5);
}

TEST_F(AppLoopTest, SteadyFramesGiveTheFigures) {
    struct Case {
        std::vector<double> cycle; // frame times repeated
        float fps;
        float msPerFrame;
    } cases[] = {{{16}, 63, 15.873015f}, {{17, 17, 16}, 60, 16.666666f}};
    for (const Case& c : cases) {
        vor::frameCount = 0;
        vor::frameSeconds = 0;
        vor::statsOverlay->fps = 0;
        for (int i = 0; vor::statsOverlay->fps == 0 && i < 1000; ++i)
            frame(c.cycle[i % c.cycle.size()]);
        EXPECT_EQ(vor::statsOverlay->fps, c.fps);
        EXPECT_FLOAT_EQ(vor::statsOverlay->msPerFrame, c.msPerFrame);
    }
}

TEST_F(AppLoopTest, UpdatesPerSecondReads1001) {
    EXPECT_EQ(vor::statsOverlay->ups, 0);
    EXPECT_EQ(vor::statsOverlay->fps, 0);
    EXPECT_EQ(vor::statsOverlay->msPerFrame, 0);
    for (int i = 0; i < 200; ++i)
        frame(16);
    EXPECT_EQ(vor::statsOverlay->ups, 1001);
}

// The music follows real time: it hears of every frame, also one that runs no step, and gets the
// frame's whole time, also past the cap of the steps.
TEST_F(AppLoopTest, TheMusicGetsEveryFrameWithItsUncappedTime) {
    vor::World* w = vor::world;
    w->state = vor::TITLE;
    w->musicClock = 1.0;
    EXPECT_EQ(frame(0), 0);
    EXPECT_EQ(w->musicClock, 1.0);
    EXPECT_EQ(frame(17), 16);
    EXPECT_EQ(w->musicClock, 1.0 + double(0.017f));

    // In READY with the clock at a full period, even a 0 ms frame's call starts the intro and
    // resets the clock, while no step runs.
    w->restartRound();
    EXPECT_EQ(frame(0), 0);
    EXPECT_EQ(w->musicClock, 0.0);
    EXPECT_EQ(w->readyTime, 0);
}

class AppLoopAcrossTheWrap : public AppLoopTest {
    // 3 ms before the 32-bit millisecond count wraps.
    double startSeconds() override { return (4294967296.0 - 3) / 1000.0; }
};

TEST_F(AppLoopAcrossTheWrap, FrameTimeStaysRight) {
    EXPECT_EQ(frame(10), 10);
    EXPECT_EQ(vor::frameMs, 10u);
}

} // namespace
