// The harness the game tests and benchmarks run the game through: a game opened after another in
// the same process starts as the first one did, which every test program's order rests on.
#include "app/app.h"
#include "platform/joystick/joystick_scripted.h"
#include "render/stats_overlay.h"
#include "support/driven_game.h"
#include "support/player_script.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

// What one scripted run of a game shows, from its opening on.
struct Observed {
    std::size_t playersAtStart; // three pads plugged in before the game opened
    int stepsToAttach;          // until a pad plugged in after the opening adds a player
    long firstFrameFigureAt;    // the frame whose end first shows frames per second
    long firstStepFigureAt;     // the frame whose end first shows updates per second
    int nextRandom;             // rand() after the run
    bool operator==(const Observed& o) const {
        return playersAtStart == o.playersAtStart && stepsToAttach == o.stepsToAttach &&
               firstFrameFigureAt == o.firstFrameFigureAt &&
               firstStepFigureAt == o.firstStepFigureAt && nextRandom == o.nextRandom;
    }
};

std::ostream& operator<<(std::ostream& os, const Observed& r) {
    return os << "{players at start " << r.playersAtStart << ", steps to attach " << r.stepsToAttach
              << ", first fps figure after frame " << r.firstFrameFigureAt
              << ", first ups figure after frame " << r.firstStepFigureAt << ", next rand() "
              << r.nextRandom << "}";
}

// Past the first second of frames, so that both figures have shown.
constexpr long kFrames = 70;

Observed play() {
    fw::ScriptedJoystickBackend joysticks;
    fw::setJoystickBackend(&joysticks);
    for (unsigned id = 0; id < 3; ++id)
        testing_support::plugScriptedPad(joysticks, id);
    Observed run{};
    {
        testing_support::DrivenGame game;
        run.playersAtStart = vor::world->players.size();
        testing_support::plugScriptedPad(joysticks, 3);
        while (vor::world->players.size() < 4 && run.stepsToAttach < 100) {
            game.step();
            ++run.stepsToAttach;
        }
        for (long frame = 1; frame <= kFrames; ++frame) {
            EXPECT_TRUE(game.frame(false));
            if (!run.firstFrameFigureAt && vor::statsOverlay->fps != 0)
                run.firstFrameFigureAt = frame;
            if (!run.firstStepFigureAt && vor::statsOverlay->ups != 0)
                run.firstStepFigureAt = frame;
        }
        run.nextRandom = std::rand();
        // Unplugged before the end, so that the next game finds them as new pads.
        for (unsigned id = 0; id < 4; ++id)
            joysticks.unplug(id);
        game.close();
    }
    fw::setJoystickBackend(nullptr);
    return run;
}

TEST(DrivenGame, ASecondGameInTheProcessStartsAsTheFirstDid) {
    const Observed first = play();
    // The first run has to have seen all it looks at, or the runs agree on little.
    ASSERT_EQ(first.playersAtStart, 3u) << first;
    ASSERT_LT(first.stepsToAttach, 100) << first;
    ASSERT_GT(first.firstFrameFigureAt, 0) << first;
    ASSERT_GT(first.firstStepFigureAt, 0) << first;
    EXPECT_EQ(play(), first);
}

} // namespace
