// The round state machine step by step, the winner rule, the deaths that decide a round, and the
// camera's zoom and fit.
#include "objects/sound.h"
#include "support/world_fixture.h"

#include "named_assets.h"
#include "objects/physics_body.h"

#include <cmath>
#include <limits>

namespace {

using world_test::WorldTest;

constexpr int kIntro = assets::kBGIntroWav.id;
constexpr int kFirstLoop = assets::kBG1Wav.id;
constexpr int kLastLoop = assets::kBG8Wav.id;

class WorldRounds : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        substeps = 0;
        vor::dynamicsWorld->setInternalTickCallback([](btDynamicsWorld*, btScalar) { ++substeps; });
    }

    // Records a wall death as a contact would; the player's next update carries it out.
    void kill(int index) { w->players[index]->deathPending = true; }

    // Against the inner face of the left (side -1) or right (side +1) wall, where the next
    // physics substep reports the contact.
    void pushIntoWall(int index, float side) {
        vor::Player* p = w->players[index];
        p->setPosition(side * 19.35f, p->position.y, p->position.z);
    }

    // Steps until a step has run a physics substep, after which its contacts are known.
    void stepThroughSubstep() {
        for (std::uint32_t i = 0; i < vor::kStepsPerSubstep; ++i) {
            const int before = substeps;
            step();
            if (substeps != before)
                return;
        }
        FAIL() << "no physics substep in " << vor::kStepsPerSubstep << " steps";
    }

    static inline int substeps = 0;
};

TEST_F(WorldRounds, TitleLasts5001StepsAndGivesWayToReady) {
    ASSERT_EQ(w->state, vor::TITLE);
    step(5000);
    EXPECT_EQ(w->state, vor::TITLE);
    EXPECT_EQ(w->cameraDistance, 40);
    step();
    EXPECT_EQ(w->state, vor::READY);
    EXPECT_GE(w->titleTime, 5.0f);
    EXPECT_EQ(w->readyTime, 0);
    EXPECT_EQ(w->musicClock, w->musicPeriod);
    EXPECT_EQ(w->camera.getEyePoint(), fw::Vec3f(0, 0, 40));
}

TEST_F(WorldRounds, ReadyZoomsInForTwoSecondsThenAllowsTheStart) {
    w->restartRound();
    struct Checkpoint {
        int steps; // READY steps so far
        float distance;
        bool startAllowed;
    } checkpoints[] = {
        // The single-precision ready time runs a little ahead of the step count.
        {1, 39.985f, false},      {1000, 25.000139f, false}, {1999, 10.014439f, false},
        {2000, 10.014439f, true}, // no zoom step once readyTime has reached 2
        {2500, 10.014439f, true},
    };
    int done = 0;
    for (const Checkpoint& c : checkpoints) {
        step(c.steps - done);
        done = c.steps;
        EXPECT_NEAR(w->cameraDistance, c.distance, 1e-5) << "after " << c.steps;
        EXPECT_EQ(w->camera.getEyePoint(), fw::Vec3f(0, 0, w->cameraDistance)) << c.steps;
        EXPECT_EQ(w->startAllowed, c.startAllowed) << "after " << c.steps;
        EXPECT_EQ(w->state, vor::READY) << "after " << c.steps;
    }
}

TEST_F(WorldRounds, PlayStartsOnlyOnceTheMusicClockReachesHalfAPeriod) {
    w->restartRound();
    w->startRequested = true;
    const double half = w->musicPeriod * 0.5;
    w->musicClock = std::nextafter(half, 0.0);
    step(50);
    EXPECT_EQ(w->state, vor::READY);
    EXPECT_TRUE(w->startRequested);

    w->musicClock = half;
    step();
    EXPECT_EQ(w->state, vor::PLAYING);
    EXPECT_FALSE(w->startRequested);
    // The next scheduler call starts a background clip.
    EXPECT_EQ(w->musicClock, w->musicPeriod);
    EXPECT_EQ(w->playTime, 0);
    step();
    EXPECT_FLOAT_EQ(w->playTime, 0.001f);
}

// The whole first round through the real loop at 60 frames per second: title, the intro, a start
// request after two seconds, play on the music's grid and the first background clip one frame
// after play began.
TEST_F(WorldRounds, AStartRequestThroughTheLoopBeginsPlayOnTheMusicGrid) {
    const double cycle[] = {17, 17, 16};
    int frames = 0;
    auto nextFrame = [&] { frame(cycle[frames++ % 3]); };
    while (w->state == vor::TITLE)
        nextFrame();
    // The intro starts in the first frame of READY, before that frame's steps.
    EXPECT_TRUE(sounds.empty());
    nextFrame();
    EXPECT_EQ(count(kIntro), 1);
    while (!w->startAllowed)
        nextFrame();
    // The press rule of the controls.
    w->startAllowed = false;
    w->startRequested = true;
    w->winTime = 0;
    const int introsBefore = count(kIntro);
    double clockBefore = 0;
    double lastFrameMs = 0;
    while (w->state == vor::READY) {
        clockBefore = w->musicClock;
        lastFrameMs = cycle[frames % 3];
        nextFrame();
    }
    // Play began in the first step of the frame whose music call brought the clock to half a
    // period, and no intro was started for it.
    const double half = w->musicPeriod * 0.5;
    EXPECT_LT(clockBefore, half);
    EXPECT_GE(clockBefore + lastFrameMs * 0.001, half - 1e-6);
    EXPECT_EQ(count(kIntro), introsBefore);
    EXPECT_EQ(w->musicClock, w->musicPeriod);
    EXPECT_FALSE(w->startRequested);
    const std::size_t soundsBefore = sounds.size();
    nextFrame();
    ASSERT_EQ(sounds.size(), soundsBefore + 1);
    EXPECT_GE(sounds.back(), kFirstLoop);
    EXPECT_LE(sounds.back(), kLastLoop);
}

TEST_F(WorldRounds, AStartRequestBeforeTheFirstIntroStartsPlayAtTheNextStep) {
    w->restartRound();
    w->startRequested = true;
    step();
    EXPECT_EQ(w->state, vor::PLAYING);
    frame(16);
    EXPECT_EQ(count(kIntro), 0);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_GE(sounds[0], kFirstLoop);
}

TEST_F(WorldRounds, WinTimeReaches3InThe3001stWinnerStepAndTheRestartWaitsForTheMusic) {
    startPlaying();
    w->musicClock = 100; // long past a period
    kill(0);
    step(); // the death decides the round in stage 3; stage 4 already counts the win time
    ASSERT_EQ(w->state, vor::P2_WINS);
    EXPECT_FLOAT_EQ(w->winTime, 0.001f);
    step(2999);
    EXPECT_EQ(w->state, vor::P2_WINS);
    EXPECT_LT(w->winTime, 3.0f);
    step();
    EXPECT_EQ(w->state, vor::READY);

    // The restart respawned everyone and kept the scores and the start gate.
    EXPECT_TRUE(w->players[0]->alive);
    EXPECT_EQ(w->players[0]->position, w->players[0]->spawnPosition);
    EXPECT_EQ(w->players[1]->wins, 1);
    EXPECT_EQ(w->readyTime, 0);
    EXPECT_EQ(w->playTime, 0);
}

TEST_F(WorldRounds, AWonRoundRestartsOnlyWhenTheClockIsStrictlyPastAPeriod) {
    constexpr double kPeriod = vor::kMusicPeriodSeconds;
    struct Case {
        double clock;
        bool restarts;
    } cases[] = {
        {kPeriod - 0.5, false},
        {kPeriod, false},
        {std::nextafter(kPeriod, 10.0), true},
    };
    for (const Case& c : cases) {
        w->restartRound();
        w->state = vor::P1_WINS;
        w->winTime = 5;
        w->musicClock = c.clock;
        step();
        EXPECT_EQ(w->state == vor::READY, c.restarts) << "clock " << c.clock;
    }
}

TEST_F(WorldRounds, CheckWinnerGivesTheRoundToTheOnlyOneAlive) {
    struct Case {
        std::vector<bool> alive;
        vor::GameState before, after;
        std::vector<int> wins;
    } cases[] = {
        {{true, true}, vor::PLAYING, vor::PLAYING, {0, 0}},
        {{false, false}, vor::PLAYING, vor::PLAYING, {0, 0}},
        {{false, true}, vor::PLAYING, vor::P2_WINS, {0, 1}},
        {{true, false}, vor::PLAYING, vor::P1_WINS, {1, 0}},
        // The rule does not look at the state.
        {{true, false}, vor::TITLE, vor::P1_WINS, {1, 0}},
        {{false, false, true}, vor::PLAYING, vor::P3_WINS, {0, 0, 1}},
        {{false, true, true}, vor::PLAYING, vor::PLAYING, {0, 0, 0}},
        {{false, false, false, true}, vor::READY, vor::P4_WINS, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        while (w->players.size() < c.alive.size())
            w->createPlayer();
        for (std::size_t i = 0; i < w->players.size(); ++i) {
            w->players[i]->alive = i < c.alive.size() && c.alive[i];
            w->players[i]->wins = 0;
        }
        w->state = c.before;
        w->checkWinner();
        EXPECT_EQ(w->state, c.after) << ::testing::PrintToString(c.alive);
        for (std::size_t i = 0; i < c.wins.size(); ++i)
            EXPECT_EQ(w->players[i]->wins, c.wins[i]) << ::testing::PrintToString(c.alive);
    }
}

TEST_F(WorldRounds, ThreePlayersNeedTwoDeaths) {
    w->createPlayer();
    startPlaying();
    kill(0);
    step();
    EXPECT_EQ(w->state, vor::PLAYING);
    kill(2);
    step();
    EXPECT_EQ(w->state, vor::P2_WINS);
    EXPECT_EQ(w->players[1]->wins, 1);
}

// The last two players reach the walls in the same physics substep: the first in list order dies
// first and hands the round to the other, whose own death then changes nothing.
TEST_F(WorldRounds, TwoWallDeathsInOneSubstepGiveTheRoundToTheSecond) {
    startPlaying();
    pushIntoWall(0, -1);
    pushIntoWall(1, +1);
    stepThroughSubstep();
    EXPECT_TRUE(w->players[0]->deathPending);
    EXPECT_TRUE(w->players[1]->deathPending);
    EXPECT_TRUE(w->players[0]->alive && w->players[1]->alive);
    EXPECT_EQ(count(vor::kDeathSound.id), 2); // one death sound each, however many contact points
    EXPECT_EQ(w->state, vor::PLAYING);

    step();
    EXPECT_EQ(w->state, vor::P2_WINS);
    EXPECT_EQ(w->players[0]->wins, 0);
    EXPECT_EQ(w->players[1]->wins, 1);
    EXPECT_FALSE(w->players[0]->alive || w->players[1]->alive);
    // Both are out of the arena, far above their spawn points.
    for (const vor::Player* p : w->players)
        EXPECT_FLOAT_EQ(p->position.z, p->spawnPosition.z + 1000);
    EXPECT_EQ(count(vor::kDeathSound.id), 2);
}

TEST_F(WorldRounds, TheWinnerSlidingIntoAWallAfterTheWinKeepsTheRound) {
    startPlaying();
    kill(0);
    step();
    ASSERT_EQ(w->state, vor::P2_WINS);
    pushIntoWall(1, +1);
    stepThroughSubstep();
    step();
    EXPECT_FALSE(w->players[1]->alive);
    EXPECT_EQ(w->state, vor::P2_WINS);
    EXPECT_EQ(w->players[1]->wins, 1);
}

TEST_F(WorldRounds, FitCameraKeepsEveryPlayerInViewWithinTheLimits) {
    w->createPlayer();
    w->createPlayer();
    struct Case {
        const char* what;
        float x, y; // player 0's place; the others stay at their spawn points
        float distance;
    } cases[] = {
        {"all at spawn: 1.1547 * 6.22 clamped", -3, 1.5f, 10},
        {"far along x", 18, 0, 23.094011f},
        {"far along y, scaled by the aspect", 0, -9, 22.580811f},
        {"beyond the farthest distance", 40, 0, 40},
    };
    for (const Case& c : cases) {
        w->players[0]->position = fw::Vec3f(c.x, c.y, 0);
        w->fitCamera();
        EXPECT_FLOAT_EQ(w->cameraDistance, c.distance) << c.what;
        EXPECT_EQ(w->camera.getEyePoint(), fw::Vec3f(0, 0, w->cameraDistance)) << c.what;
    }
    // A dead player waits at its spawn x and y and still counts.
    w->players[0]->position = fw::Vec3f(18, 0, 1000);
    w->players[0]->alive = false;
    w->fitCamera();
    EXPECT_FLOAT_EQ(w->cameraDistance, 23.094011f);
}

TEST_F(WorldRounds, PlayingStepsFitTheCameraAndWinnerStepsLeaveIt) {
    startPlaying();
    step();
    EXPECT_EQ(w->cameraDistance, 10);
    w->players[1]->setPosition(18, 0, 0);
    step();
    EXPECT_FLOAT_EQ(w->cameraDistance, 23.094011f);
    kill(0);
    step();
    ASSERT_EQ(w->state, vor::P2_WINS);
    const float fitted = w->cameraDistance;
    w->players[1]->setPosition(0, 0, 0);
    step(10);
    EXPECT_EQ(w->cameraDistance, fitted);
}

TEST_F(WorldRounds, RestartLeavesTheGateTheScoresAndTheTitleTimeAlone) {
    w->startAllowed = true;
    w->winTime = 1.5f;
    w->titleTime = 5.001f;
    w->cameraDistance = 12;
    w->players[0]->wins = 3;
    w->players[1]->setPosition(5, 5, 0);
    w->players[1]->alive = false;
    w->restartRound();
    EXPECT_TRUE(w->startAllowed);
    EXPECT_EQ(w->winTime, 1.5f);
    EXPECT_EQ(w->titleTime, 5.001f);
    EXPECT_EQ(w->cameraDistance, 12);
    EXPECT_EQ(w->camera.getEyePoint(), fw::Vec3f(0, 0, 40));
    EXPECT_EQ(w->players[0]->wins, 3);
    EXPECT_TRUE(w->players[1]->alive);
    EXPECT_EQ(w->players[1]->position, w->players[1]->spawnPosition);
    EXPECT_EQ(w->state, vor::READY);
}

} // namespace
