// The music scheduler against real frame times: which clip starts when, the shared random
// sequence, the music switch and long frames.
#include "support/world_fixture.h"

#include "named_assets.h"

#include <cstdlib>

namespace {

using world_test::WorldTest;

constexpr int kIntro = assets::kBGIntroWav.id;
// The background clips in the order the random draw picks from.
constexpr int kLoops[8] = {assets::kBG1Wav.id, assets::kBG2Wav.id, assets::kBG3Wav.id,
                           assets::kBG4Wav.id, assets::kBG5Wav.id, assets::kBG6Wav.id,
                           assets::kBG7Wav.id, assets::kBG8Wav.id};

class WorldMusic : public WorldTest {
protected:
    // Calls the scheduler once per frame of `ms`, `frames` times, as the loop does.
    void music(double ms, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            w->updateMusic(static_cast<float>(ms * 0.001));
    }

    // The next values of rand() after srand(seed), taken without disturbing the game's use.
    static std::vector<int> sequence(unsigned seed, int n) {
        std::srand(seed);
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(std::rand());
        std::srand(seed);
        return out;
    }

    // How many values the game drew since srand(seed): the position of the next rand() in the
    // sequence.
    static int drawsSince(const std::vector<int>& seq) {
        const int next = std::rand();
        for (std::size_t i = 0; i < seq.size(); ++i)
            if (seq[i] == next)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(WorldMusic, ReadyStartsTheIntroAtOnceAndThenEveryHalfPeriod) {
    w->restartRound();
    music(16);
    EXPECT_EQ(sounds, std::vector<int>{kIntro});
    EXPECT_EQ(w->musicClock, 0);

    // 2.666 s later the next: 166 frames of 16 ms make 2.656 s, the 167th reaches 2.672 s.
    music(16, 166);
    EXPECT_EQ(sounds.size(), 1u);
    music(16);
    EXPECT_EQ(sounds, (std::vector<int>{kIntro, kIntro}));
    EXPECT_EQ(w->musicClock, 0); // reset, not reduced by the half period
}

TEST_F(WorldMusic, PlayingStartsOneRandomLoopAtOnceAndThenEveryPeriod) {
    const std::vector<int> seq = sequence(12345, 10);
    startPlaying();
    music(17);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], kLoops[static_cast<unsigned>(seq[0]) % 8u]);

    music(16, 333); // 5.328 s: short of a period
    EXPECT_EQ(sounds.size(), 1u);
    music(16);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1], kLoops[static_cast<unsigned>(seq[1]) % 8u]);
    // One draw per clip started, no more.
    EXPECT_EQ(drawsSince(seq), 2);
}

TEST_F(WorldMusic, WithTheMusicOffTheGridRunsOnSilentlyAndDrawsNothing) {
    const std::vector<int> seq = sequence(777, 10);
    startPlaying();
    w->playMusic = false;
    music(17);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(w->musicClock, 0); // the trigger point passed and reset the clock
    EXPECT_EQ(drawsSince(seq), 0);

    std::srand(777);
    // Switched on in mid-period: nothing until the next trigger point.
    music(16, 100);
    w->playMusic = true;
    music(16, 233);
    EXPECT_TRUE(sounds.empty());
    music(16);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], kLoops[static_cast<unsigned>(seq[0]) % 8u]);

    // In READY too, the intro's grid runs on without a sound.
    sounds.clear();
    w->restartRound();
    w->playMusic = false;
    music(16);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(w->musicClock, 0);
}

TEST_F(WorldMusic, ALongFrameStartsAtMostOneClip) {
    struct Case {
        vor::GameState state;
        double stallMs;
        int clip; // the id range's first value
    } cases[] = {
        {vor::READY, 100, kIntro}, {vor::READY, 9000, kIntro}, {vor::PLAYING, 20000, kLoops[0]}};
    for (const Case& c : cases) {
        sounds.clear();
        w->restartRound();
        w->state = c.state;
        w->musicClock = 0;
        music(c.stallMs);
        EXPECT_EQ(sounds.size(), c.stallMs >= 2667 ? 1u : 0u) << c.stallMs;
        if (!sounds.empty()) {
            EXPECT_GE(sounds[0], c.clip);
        }
        // A trigger resets the clock; a short frame only adds to it.
        EXPECT_NEAR(w->musicClock, c.stallMs >= 2667 ? 0 : c.stallMs * 0.001, 1e-6) << c.stallMs;
    }
}

TEST_F(WorldMusic, APendingStartHoldsTheIntroAndTheClock) {
    w->restartRound();
    w->startRequested = true;
    music(16);
    EXPECT_TRUE(sounds.empty());
    EXPECT_NEAR(w->musicClock, w->musicPeriod + 0.016, 1e-6);
}

TEST_F(WorldMusic, TheTitleAndTheWinnerStatesStartNothing) {
    for (vor::GameState s : {vor::TITLE, vor::P1_WINS, vor::P2_WINS, vor::P3_WINS, vor::P4_WINS}) {
        w->state = s;
        w->musicClock = 0;
        music(1000, 30);
        EXPECT_TRUE(sounds.empty()) << vor::gameStateNames[s];
        EXPECT_NEAR(w->musicClock, 30.0, 1e-4) << vor::gameStateNames[s];
    }
}

} // namespace
