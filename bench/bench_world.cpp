// bench_world.cpp -- one frame of a full arena (four players, all 400 pellets in flight): its
// simulation beside a bare Bullet world stepping the same bodies, and its drawing.
// Needs a display: run under tests/with-xvfb.
#include "app/app.h"
#include "arena_scene.h"
#include "controls/input.h"
#include "frame_times.h"
#include "objects/bullet.h"
#include "objects/physics_body.h"
#include "objects/physics_world.h"
#include "objects/player.h"
#include "platform/draw/gl.h"
#include "support/driven_game.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using arena_scene::kFramesPerVolley;
using arena_scene::kStepsPerFrame;

// The game as it runs: the application with its World, four players with their Inputs (the
// third and fourth as their gamepads' attach would make them), in PLAYING.
class GameScene {
public:
    GameScene() : game_(testing_support::GameStart{fw::RendererGl{{0}}}) {
        arena_scene::startFourPlayerRound();
        for (std::size_t index = 2; index < vor::kMaxPlayers; ++index)
            vor::playerInputs[index] = new vor::Input(vor::world->players[index]);
    }

    // App::update on a frame at the cap: the music scheduler and the most fixed steps a frame
    // runs, each of them the World's step, the Inputs' updates and the physics call.
    void simulateFrame() { game_.update(kStepsPerFrame * vor::kStepMs); }

    void drawFrame() { game_.draw(); }

private:
    testing_support::DrivenGame game_;
};

// The same bodies in a Bullet world of their own, with nothing of the game around them.
class BareScene {
public:
    BareScene() {
        dynamicsWorld_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_,
                                                                   &solver_, &configuration_);
        dynamicsWorld_->setLatencyMotionStateInterpolation(false);
        // The game's gravity, as the World's option left it.
        dynamicsWorld_->setGravity(vor::dynamicsWorld->getGravity());
        for (const vor::ObjectData* wall : vor::world->walls)
            add(wall, 0, vor::WALL_GROUP, vor::kWallMask);
        for (const vor::Player* player : vor::world->players) {
            add(player, 1, vor::PLAYER_GROUP, vor::kPlayerMask);
            btRigidBody* body = bodies_.back().get();
            body->setLinearFactor(btVector3(1, 1, 0));
            body->setAngularFactor(btVector3(0, 0, 1));
            body->setDamping(0.2f, 0);
        }
        for (const vor::Player* player : vor::world->players)
            for (const vor::Bullet* pellet : player->bullets)
                add(pellet, 100, vor::PROJECTILE_GROUP, vor::kProjectileMask);
    }
    ~BareScene() {
        for (auto& body : bodies_)
            dynamicsWorld_->removeRigidBody(body.get());
    }

    void launchVolley() {
        const std::size_t firstPellet = 4 + vor::world->players.size();
        for (std::size_t i = firstPellet; i < bodies_.size(); ++i) {
            const arena_scene::Launch l = arena_scene::pelletLaunch(int(i - firstPellet));
            btRigidBody* body = bodies_[i].get();
            const btTransform t(btQuaternion(0, 0, 0, 1), l.position);
            body->setCenterOfMassTransform(t);
            body->getMotionState()->setWorldTransform(t);
            body->setLinearVelocity(l.velocity);
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    void simulateFrame() {
        // The game's contact callback expects game objects behind every body.
        const ContactProcessedCallback gameCallback = gContactProcessedCallback;
        gContactProcessedCallback = nullptr;
        for (int i = 0; i < kStepsPerFrame; ++i)
            dynamicsWorld_->stepSimulation(vor::kStepSeconds, 1, vor::kSubstepSeconds);
        gContactProcessedCallback = gameCallback;
    }

private:
    void add(const vor::ObjectData* like, float mass, int group, int mask) {
        const btRigidBody* model = like->physicsBody->rigidBody;
        btCollisionShape* shape = like->physicsBody->shape; // shared, owned by the game object
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        motionStates_.push_back(std::make_unique<btDefaultMotionState>(model->getWorldTransform()));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motionStates_.back().get(), shape,
                                                      inertia);
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        bodies_.back()->setActivationState(DISABLE_DEACTIVATION);
        dynamicsWorld_->addRigidBody(bodies_.back().get(), group, mask);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld_;
    std::vector<std::unique_ptr<btDefaultMotionState>> motionStates_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames the simulation is measured over: about 10 s of game and bare stepping together on this
// machine, which keeps the ratio of their medians within a few per cent from run to run.
constexpr int kSimulatedFrames = 3000;

// Goals on this machine: under 0.5 ms a frame, and within 1.3 times the bare physics.
void BM_FrameSimulation(benchmark::State& state) {
    GameScene game;
    BareScene bare;
    frame_times::FrameTimes gameMs;
    frame_times::FrameTimes bareMs;
    int frames = 0;
    int leastInFlight = 400;
    for (auto _ : state) {
        if (frames % kFramesPerVolley == 0) {
            arena_scene::launchVolley();
            bare.launchVolley();
        }
        ++frames;
        const auto start = Clock::now();
        game.simulateFrame();
        const double frameSeconds = secondsSince(start);
        state.SetIterationTime(frameSeconds);
        gameMs.add(frameSeconds * 1000.0);

        const auto bareStart = Clock::now();
        bare.simulateFrame();
        bareMs.add(frame_times::msSince(bareStart));
        if (frames % kFramesPerVolley == 0)
            leastInFlight = std::min(leastInFlight, arena_scene::pelletsInFlight());
    }
    state.counters["median_ms"] = gameMs.median();
    state.counters["bare_median_ms"] = bareMs.median();
    state.counters["ratio_to_bare"] = gameMs.median() / bareMs.median();
    state.counters["pellets_in_flight"] = leastInFlight;
}
BENCHMARK(BM_FrameSimulation)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSimulatedFrames);

constexpr int kWarmUpDraws = 30;

// Goal on this machine: under 8 ms with the software renderer. The arena is seen whole from the
// farthest camera distance with the grid at full strength: the most the frame ever draws.
void BM_FrameDraw(benchmark::State& state) {
    GameScene game;
    arena_scene::launchVolley();
    vor::world->cameraDistance = vor::world->maxCameraDistance;
    vor::world->camera.lookAt(fw::Vec3f(0, 0, vor::world->maxCameraDistance), fw::Vec3f(0));
    // Outside the figure: the first draws of every mesh fill the driver's and the heap's caches
    // and take many times as long as the rest.
    for (int i = 0; i < kWarmUpDraws; ++i) {
        game.drawFrame();
        glFinish();
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        game.drawFrame();
        glFinish(); // the software renderer draws on threads of its own
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["pellets_drawn"] = arena_scene::pelletsInFlight();
}
BENCHMARK(BM_FrameDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
