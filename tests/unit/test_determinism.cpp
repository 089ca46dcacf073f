// test_determinism.cpp -- one seeded script of four players, on the keyboard and on scripted
// gamepads, played on the driven clock plays the same game every time: twice in this process
// and once in a process of its own, compared frame by frame through a hash of the game's state
// after every frame. No expected hash is written down; the plays are compared with each other.
//
// VOR_DETERMINISM_SECONDS sets the game time (180 s by default). Every half minute of game time
// the hash is printed, so that plays of other builds can be compared (scripts/run-tests compares
// the release and the sanitizer tree).
#include "app/app.h"
#include "objects/player.h"
#include "objects/sound.h"
#include "platform/joystick/joystick_scripted.h"
#include "support/driven_game.h"
#include "support/env_number.h"
#include "support/game_state_hash.h"
#include "support/player_script.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::Controls;
using testing_support::KeyboardControls;
using testing_support::ScriptedPadControls;
using testing_support::ScriptedPlayer;

constexpr std::mt19937::result_type kSeed = 1905;
// Every frame of the driven game, of 16 or 17 ms, runs the most fixed steps of 1 ms a frame runs.
constexpr long kStepsPerFrame = vor::kMaxStepsPerFrame;
// The same frames are drawn in every build, since drawing is part of what a frame does.
constexpr long kDrawEvery = 16;
// The frames after which the third and fourth gamepads are plugged in, during the title.
constexpr long kThirdPadFrame = 60;
constexpr long kFourthPadFrame = 120;
constexpr long kCheckpointSeconds = 30;
constexpr long kFramesPerCheckpoint = kCheckpointSeconds * 1000 / kStepsPerFrame;

long framesToPlay() {
    const long seconds = testing_support::positiveEnvNumber("VOR_DETERMINISM_SECONDS", 180);
    return seconds * 1000 / kStepsPerFrame;
}

// One play of the script from a fresh start of the game: the hash of everything so far after
// every frame. Two gamepads are plugged in at the start and join the keyboard players, whose
// players switch between the keys and their pad from round to round; two more add players
// during the title.
std::vector<std::size_t> play(long frames) {
    fw::ScriptedJoystickBackend joysticks;
    fw::setJoystickBackend(&joysticks);
    testing_support::plugScriptedPad(joysticks, 0);
    testing_support::plugScriptedPad(joysticks, 1);
    std::vector<std::size_t> hashes;
    {
        testing_support::DrivenGame game;
        std::mt19937 random(kSeed);
        KeyboardControls keys1(game, 1), keys2(game, 2);
        std::array<ScriptedPadControls, 4> pads{
            {{joysticks, 0}, {joysticks, 1}, {joysticks, 2}, {joysticks, 3}}};
        std::vector<std::unique_ptr<ScriptedPlayer>> players;
        players.push_back(
            std::make_unique<ScriptedPlayer>(std::vector<Controls*>{&keys1, &pads[0]}, random));
        players.push_back(
            std::make_unique<ScriptedPlayer>(std::vector<Controls*>{&keys2, &pads[1]}, random));

        std::size_t hash = 0;
        for (long frame = 0; frame < frames; ++frame) {
            if (frame == kThirdPadFrame || frame == kFourthPadFrame) {
                const unsigned id = frame == kThirdPadFrame ? 2 : 3;
                testing_support::plugScriptedPad(joysticks, id);
                players.push_back(
                    std::make_unique<ScriptedPlayer>(std::vector<Controls*>{&pads[id]}, random));
            }
            for (auto& p : players)
                p->frame(vor::world->state);
            if (!game.frame(frame % kDrawEvery == 0)) {
                ADD_FAILURE() << "the game quit at frame " << frame;
                break;
            }
            testing_support::foldGameState(hash, game);
            hashes.push_back(hash);
        }
        // The script has to have played, or the plays agree on little.
        EXPECT_EQ(vor::world->players.size(), 4u);
        int wins = 0;
        for (const vor::Player* p : vor::world->players)
            wins += p->wins;
        EXPECT_GT(wins, 0);
        EXPECT_GT(game.soundStarts(vor::kShotSound.id), 0);
        for (auto& p : players)
            p->releaseAll();
        for (unsigned id = 0; id < 4; ++id)
            joysticks.unplug(id);
        game.close();
    }
    fw::setJoystickBackend(nullptr);
    return hashes;
}

// The first frame after which two plays differ, or -1.
long firstDifference(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

std::string gameTimeAt(long frame) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f s of game time", (frame + 1) * kStepsPerFrame / 1000.0);
    return text;
}

// The line printed for each checkpoint, which another play's output is read back from.
constexpr const char* kCheckpointLine = "determinism: hash after %ld s of game time: %zx\n";

// The checkpoints' hashes by their game time in seconds.
std::map<long, std::size_t> checkpoints(const std::vector<std::size_t>& hashes) {
    std::map<long, std::size_t> at;
    for (long frame = kFramesPerCheckpoint - 1; frame < static_cast<long>(hashes.size());
         frame += kFramesPerCheckpoint)
        at[(frame + 1) / kFramesPerCheckpoint * kCheckpointSeconds] = hashes[frame];
    return at;
}

void print(const std::map<long, std::size_t>& at) {
    for (const auto& [seconds, hash] : at)
        std::printf(kCheckpointLine, seconds, hash);
    std::fflush(stdout);
}

// Runs the one-play test below in a process of its own and reads its checkpoints back; the
// process's whole output goes into `output`.
std::map<long, std::size_t> playInAnotherProcess(std::string& output, int& status) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = "'" + self +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=Determinism.DISABLED_OnePlayPrintsItsHashes 2>&1";
    std::map<long, std::size_t> at;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return at;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        output += line;
        long seconds = 0;
        std::size_t hash = 0;
        if (std::sscanf(line, kCheckpointLine, &seconds, &hash) == 2)
            at[seconds] = hash;
    }
    status = pclose(pipe);
    return at;
}

TEST(Determinism, TheSameScriptPlaysTheSameGameInThisProcessAndInAnother) {
    const long frames = framesToPlay();
    const std::vector<std::size_t> first = play(frames);
    ASSERT_EQ(static_cast<long>(first.size()), frames);
    const std::map<long, std::size_t> firstAt = checkpoints(first);
    print(firstAt);

    // The second play opens the App again in this process, after the first one's shutdown.
    const std::vector<std::size_t> second = play(frames);
    const long parted = firstDifference(first, second);
    EXPECT_EQ(parted, -1) << "a second play in the same process parts from the first after frame "
                          << parted << ", " << gameTimeAt(parted);

    std::string output;
    int status = 0;
    const std::map<long, std::size_t> otherAt = playInAnotherProcess(output, status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(otherAt, firstAt) << "a play in another process gives other hashes:\n" << output;
}

// A single play that prints its checkpoints, run by the test above in a process of its own and
// at hand for comparing builds by hand.
TEST(Determinism, DISABLED_OnePlayPrintsItsHashes) {
    const std::vector<std::size_t> hashes = play(framesToPlay());
    print(checkpoints(hashes));
}

} // namespace
