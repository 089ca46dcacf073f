// test_soak.cpp -- the whole game played for a long stretch of game time by a seeded random
// script of four players, two on the keyboard or a gamepad and two on gamepads, with the game's
// invariants checked after every frame and the round state after every fixed step.
//
// VOR_SOAK_SECONDS sets the game time (300 s by default, `make soak` runs 3600 s) and
// VOR_SOAK_SEED the script's seed.
#include "app/app.h"
#include "objects/player.h"
#include "objects/sound.h"
#include "render/stats_overlay.h"
#include "support/driven_game.h"
#include "support/env_number.h"
#include "support/game_invariants.h"
#include "support/player_script.h"
#include "support/process_memory.h"
#include "support/virtual_gamepad.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::KeyboardControls;
using testing_support::ScriptedPlayer;
using testing_support::VirtualGamepad;
using testing_support::VirtualPadControls;
using vor::GameState;

// Every frame of the driven game, of 16 or 17 ms, runs the most fixed steps of 1 ms a frame runs.
constexpr int kStepsPerFrame = vor::kMaxStepsPerFrame;
// Drawing is most of a frame's cost on the software renderer, so only every few frames are
// drawn; that still draws every state, banner and pellet many times over. The sanitizer build
// steps several times slower and draws less often, to stay within the test's time limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kDrawEvery = 32;
#else
constexpr long kDrawEvery = 8;
#endif
// The frames after which the third and fourth gamepads are plugged in, during the title.
constexpr long kThirdPadFrame = 60;
constexpr long kFourthPadFrame = 120;
// Memory is compared from the end of this won round on: by then the sounds, mixer channels and
// allocator pools of steady play exist.
constexpr long kWarmUpRounds = 3;
// Resident memory may move this much after the warm-up. Sounds are decoded anew for every start
// and play in real time on the dummy output while the soak runs several times faster than real
// time, so how many are alive at once wanders with the machine's speed. A music clip (about
// 1 MB) leaked per round would exceed it within the default run's rounds; smaller leaks are for
// LeakSanitizer to find.
constexpr long kMemoryGrowthKiB = 24 * 1024;

bool isWin(GameState s) {
    return s >= vor::P1_WINS && s <= vor::P4_WINS;
}

// The state changes the round machine makes without a win. A win (World::checkWinner finding
// exactly one player alive) is allowed from every state, since that rule does not look at the
// state, and leads to the winner state of that player.
struct Transition {
    GameState from;
    GameState to;
    const char* why;
};
const Transition kTransitionsWithoutWin[] = {
    {vor::TITLE, vor::READY, "the title's five seconds are over"},
    {vor::READY, vor::PLAYING, "a start request on the music's half-period grid"},
    {vor::P1_WINS, vor::READY, "three seconds since the win and past the music period"},
    {vor::P2_WINS, vor::READY, "three seconds since the win and past the music period"},
    {vor::P3_WINS, vor::READY, "three seconds since the win and past the music period"},
    {vor::P4_WINS, vor::READY, "three seconds since the win and past the music period"},
};

bool allowedWithoutWin(GameState from, GameState to) {
    return std::any_of(std::begin(kTransitionsWithoutWin), std::end(kTransitionsWithoutWin),
                       [&](const Transition& t) { return t.from == from && t.to == to; });
}

// Follows the round state from one fixed step to the next and checks every change against the
// machine, and every win against the players' win counts and alive flags.
class RoundLog {
public:
    void observe() {
        const vor::World& w = *vor::world;
        const GameState now = w.state;
        std::vector<int> wins;
        for (const vor::Player* p : w.players)
            wins.push_back(p->wins);
        ++steps;
        if (started_) {
            check(now, wins);
            if (now == vor::PLAYING)
                longestPlaySteps = std::max(longestPlaySteps, steps - playingSince_);
        }
        started_ = true;
        state_ = now;
        wins_ = wins;
    }

    long steps = 0;
    long roundsPlayed = 0; // entries into PLAYING
    long roundsWon = 0;    // winner states entered
    long longestPlaySteps = 0;
    std::vector<std::string> faults;

private:
    void check(GameState now, const std::vector<int>& wins) {
        const vor::World& w = *vor::world;
        int winner = -1;
        int gained = 0;
        for (std::size_t i = 0; i < wins.size(); ++i) {
            const int before = i < wins_.size() ? wins_[i] : 0;
            if (wins[i] < before)
                fault("player " + std::to_string(i + 1) + " lost a win");
            if (wins[i] > before) {
                gained += wins[i] - before;
                winner = static_cast<int>(i);
            }
        }
        if (gained > 1)
            fault(std::to_string(gained) + " wins in one step");
        if (gained == 1) {
            // checkWinner's state, or READY when the same step also ended the winner state.
            const auto winState = static_cast<GameState>(vor::P1_WINS + winner);
            if (now != winState && now != vor::READY)
                fault("player " + std::to_string(winner + 1) + " won but the state went from " +
                      name(state_) + " to " + name(now));
            // It was the only one alive; a player created by a gamepad since then does not count.
            for (std::size_t j = 0; now != vor::READY && j < wins_.size(); ++j)
                if (static_cast<int>(j) != winner && w.players[j]->alive)
                    fault("player " + std::to_string(winner + 1) + " won while player " +
                          std::to_string(j + 1) + " is alive");
            // A winner state that began and ended within this step is seen by no entry below.
            if (now == vor::READY)
                ++roundsWon;
        }
        if (now != state_) {
            if (isWin(now) && gained == 0)
                fault("the state went from " + name(state_) + " to " + name(now) +
                      " without a win");
            if (!isWin(now) && !allowedWithoutWin(state_, now) && gained == 0)
                fault("the state went from " + name(state_) + " to " + name(now));
            if (isWin(now))
                ++roundsWon;
            if (now == vor::PLAYING) {
                ++roundsPlayed;
                playingSince_ = steps;
            }
        }
    }

    static std::string name(GameState s) { return vor::gameStateNames[s]; }

    void fault(const std::string& what) {
        faults.push_back("step " + std::to_string(steps) + ": " + what);
    }

    bool started_ = false;
    GameState state_ = vor::TITLE;
    std::vector<int> wins_;
    long playingSince_ = 0;
};

// The World updates its walls in every fixed step, after the grid and before the players, whose
// deaths are what changes the round; an object without a body or a mesh among the walls
// therefore sees the state that every step left behind.
class StepProbe : public vor::ObjectData {
public:
    explicit StepProbe(RoundLog& log)
        : vor::ObjectData(nullptr, nullptr, fw::Vec3f(0), fw::Quatf(1, 0, 0, 0), fw::Vec3f(1)),
          log_(log) {}
    void update(float) override { log_.observe(); }

private:
    RoundLog& log_;
};

std::string kib(const testing_support::ResidentMemory& m) {
    return "peak " + std::to_string(m.peakKiB / 1024) + " MiB, resident " +
           std::to_string(m.currentKiB / 1024) + " MiB";
}

TEST(Soak, FourPlayersPlayRoundAfterRoundAndTheGameStaysWhole) {
    const long seconds = testing_support::positiveEnvNumber("VOR_SOAK_SECONDS", 300);
    const auto seed = static_cast<std::mt19937::result_type>(
        testing_support::positiveEnvNumber("VOR_SOAK_SEED", 20240611));
    const long frames = (seconds * 1000 + kStepsPerFrame - 1) / kStepsPerFrame;
    std::mt19937 random(seed);
    const auto wallStart = std::chrono::steady_clock::now();

    // Two gamepads present at start join the keyboard players during setup.
    std::vector<std::unique_ptr<VirtualGamepad>> pads;
    for (int i = 0; i < 2; ++i) {
        pads.push_back(std::make_unique<VirtualGamepad>());
        ASSERT_TRUE(pads.back()->plugged());
    }
    testing_support::DrivenGame game;
    const testing_support::ResidentMemory atStart = testing_support::residentMemory();
    RoundLog log;
    vor::world->walls.push_back(new StepProbe(log));

    KeyboardControls keys1(game, 1), keys2(game, 2);
    std::vector<std::unique_ptr<VirtualPadControls>> padControls;
    for (auto& pad : pads)
        padControls.push_back(std::make_unique<VirtualPadControls>(*pad));
    std::vector<std::unique_ptr<ScriptedPlayer>> players;
    players.push_back(std::make_unique<ScriptedPlayer>(
        std::vector<testing_support::Controls*>{&keys1, padControls[0].get()}, random));
    players.push_back(std::make_unique<ScriptedPlayer>(
        std::vector<testing_support::Controls*>{&keys2, padControls[1].get()}, random));

    int vertices = -1, triangles = -1; // once all four players exist
    long firstFault = -1;
    std::vector<std::string> faults;
    testing_support::ResidentMemory afterWarmUp;
    bool warmedUp = false;

    for (long frame = 0; frame < frames; ++frame) {
        if (frame == kThirdPadFrame || frame == kFourthPadFrame) {
            pads.push_back(std::make_unique<VirtualGamepad>());
            ASSERT_TRUE(pads.back()->plugged());
            padControls.push_back(std::make_unique<VirtualPadControls>(*pads.back()));
            players.push_back(std::make_unique<ScriptedPlayer>(
                std::vector<testing_support::Controls*>{padControls.back().get()}, random));
        }
        for (auto& p : players)
            p->frame(vor::world->state);
        ASSERT_TRUE(game.frame(frame % kDrawEvery == 0)) << "the game quit at frame " << frame;

        testing_support::checkBodyCount(faults);
        testing_support::checkPellets(faults);
        testing_support::checkFinite(faults);
        if (vor::world->players.size() > 4)
            faults.push_back(std::to_string(vor::world->players.size()) + " players");
        if (vor::world->players.size() == 4) {
            if (vertices < 0) {
                vertices = vor::statsOverlay->vertexCount;
                triangles = vor::statsOverlay->triangleCount;
            } else if (vor::statsOverlay->vertexCount != vertices ||
                       vor::statsOverlay->triangleCount != triangles) {
                faults.push_back("vertex and triangle counts went from " +
                                 std::to_string(vertices) + "/" + std::to_string(triangles) +
                                 " to " + std::to_string(vor::statsOverlay->vertexCount) + "/" +
                                 std::to_string(vor::statsOverlay->triangleCount));
            }
        }
        faults.insert(faults.end(), log.faults.begin(), log.faults.end());
        log.faults.clear();
        if (!faults.empty()) {
            firstFault = frame;
            break;
        }
        if (!warmedUp && log.roundsWon >= kWarmUpRounds) {
            afterWarmUp = testing_support::residentMemory();
            warmedUp = true;
        }
    }

    long totalWins = 0;
    for (const vor::Player* p : vor::world->players)
        totalWins += p->wins;
    const testing_support::ResidentMemory atEnd = testing_support::residentMemory();
    const long shots = game.soundStarts(vor::kShotSound.id);
    const long hits =
        game.soundStarts(vor::kPlayerHitSound.id) + game.soundStarts(vor::kWallHitSound.id);
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("soak: seed %lu, %.1f s of game time in %ld frames (%ld drawn), %.1f s of wall "
                "time\n",
                static_cast<unsigned long>(seed), log.steps / 1000.0, game.frames,
                (game.frames + kDrawEvery - 1) / kDrawEvery, wallSeconds);
    std::printf("soak: %ld rounds played, %ld won, longest round %.1f s; %ld shots fired, %ld "
                "pellet hits (%ld on ships, %ld on walls)\n",
                log.roundsPlayed, log.roundsWon, log.longestPlaySteps / 1000.0, shots, hits,
                game.soundStarts(vor::kPlayerHitSound.id), game.soundStarts(vor::kWallHitSound.id));
    std::printf("soak: memory at the start %s; after %ld won rounds %s; at the end %s\n",
                kib(atStart).c_str(), kWarmUpRounds, warmedUp ? kib(afterWarmUp).c_str() : "-",
                kib(atEnd).c_str());
    std::fflush(stdout);

    for (const std::string& f : faults)
        ADD_FAILURE() << "frame " << firstFault << ": " << f;
    EXPECT_EQ(vor::world->players.size(), 4u);
    EXPECT_EQ(totalWins, log.roundsWon) << "the players' wins against the won rounds seen";
    // The script has to have played, or the checks above saw little.
    EXPECT_GE(log.roundsWon, seconds / 60) << "too few rounds for " << seconds << " s";
    EXPECT_GT(shots, 0);
    EXPECT_GT(hits, 0);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory in quarantine (up to 256 MB), so resident memory says
    // nothing about leaks in this build; LeakSanitizer looks for them at exit instead.
#else
    if (faults.empty()) {
        ASSERT_TRUE(warmedUp) << "fewer than " << kWarmUpRounds << " rounds were won";
        EXPECT_LE(atEnd.currentKiB - afterWarmUp.currentKiB, kMemoryGrowthKiB)
            << "resident memory grew after the first rounds";
        EXPECT_LE(atEnd.peakKiB - afterWarmUp.peakKiB, kMemoryGrowthKiB)
            << "peak memory grew after the first rounds";
    }
#endif

    for (auto& p : players)
        p->releaseAll();
    // The World deletes the probe with its walls.
    game.close();
}

} // namespace
