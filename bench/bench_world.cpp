// bench_world.cpp -- one frame of a full arena (four players, all 400 pellets in flight): its
// simulation beside a bare Bullet world stepping the same bodies, and its drawing.
// Needs a display: run under tests/with-xvfb.
#include "app/app.h"
#include "objects/bullet.h"
#include "objects/physics_body.h"
#include "objects/physics_world.h"
#include "objects/player.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStepsPerFrame = 16; // a frame of 16 ms or more runs 16 fixed steps
// Pellets are launched again after this many frames (0.48 s of game time), before any has
// flown far enough to reach a wall, so every frame measured has all of them in flight.
constexpr int kFramesPerVolley = 30;
constexpr float kPelletSpeed = 8; // arena units per second, the slowest a shot gives

// Where pellet n of 400 starts and how it moves: 20 columns across the arena and 20 rows clear
// of the players' spawn rows, flying along x in alternate directions.
struct Launch {
    btVector3 position;
    btVector3 velocity;
};

Launch pelletLaunch(int n) {
    const int column = n % 20;
    const int row = n / 20;
    const float x = -14.0f + 28.0f * float(column) / 19.0f;
    const float side = row < 10 ? -1.0f : 1.0f;
    const float y = side * (2.5f + 0.65f * float(row % 10));
    const float vx = column % 2 == 0 ? kPelletSpeed : -kPelletSpeed;
    return {btVector3(x, y, 0), btVector3(vx, 0, 0)};
}

// The game as it runs: the application with its World, four players, in PLAYING.
class GameScene {
public:
    GameScene() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        fw::setClock(&clock_);
        app_.open(fw::RendererGl{{0}}, "vor::App");
        vor::world->createPlayer();
        vor::world->createPlayer();
        vor::world->restartRound();
        vor::world->startRequested = true;
        vor::world->step(vor::kStepSeconds);
        vor::world->playTime = 1; // past the go banner's fade
        // No music while measuring.
        vor::world->playMusic = false;
    }
    ~GameScene() {
        app_.close();
        fw::setClock(nullptr);
    }

    void launchVolley() {
        int n = 0;
        for (vor::Player* player : vor::world->players) {
            player->respawn();
            for (vor::Bullet* pellet : player->bullets) {
                const Launch l = pelletLaunch(n++);
                pellet->setPosition(l.position.x(), l.position.y(), l.position.z());
                pellet->active = true;
                pellet->parkPending = false;
                btRigidBody* body = pellet->physicsBody->rigidBody;
                body->setLinearFactor(btVector3(1, 1, 0));
                body->setAngularFactor(btVector3(0, 0, 1));
                body->setLinearVelocity(l.velocity);
            }
        }
    }

    int pelletsInFlight() const {
        int n = 0;
        for (const vor::Player* player : vor::world->players)
            for (const vor::Bullet* pellet : player->bullets)
                n += pellet->active;
        return n;
    }

    void simulateFrame() {
        for (int i = 0; i < kStepsPerFrame; ++i) {
            vor::world->step(vor::kStepSeconds);
            vor::stepPhysics();
        }
    }

    void drawFrame() { app_.draw(); }

private:
    fw::ManualClock clock_;
    vor::App app_;
};

// The same bodies in a Bullet world of their own, with nothing of the game around them.
class BareScene {
public:
    BareScene() {
        dynamicsWorld_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_,
                                                                   &solver_, &configuration_);
        dynamicsWorld_->setLatencyMotionStateInterpolation(false);
        dynamicsWorld_->setGravity(btVector3(0, 0, 0));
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
            const Launch l = pelletLaunch(int(i - firstPellet));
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

// Goals on this machine: under 0.5 ms a frame, and within 1.5 times the bare physics.
void BM_FrameSimulation(benchmark::State& state) {
    GameScene game;
    BareScene bare;
    double gameSeconds = 0;
    double bareSeconds = 0;
    int frames = 0;
    int leastInFlight = 400;
    for (auto _ : state) {
        if (frames % kFramesPerVolley == 0) {
            game.launchVolley();
            bare.launchVolley();
        }
        ++frames;
        const auto start = Clock::now();
        game.simulateFrame();
        const double frameSeconds = secondsSince(start);
        state.SetIterationTime(frameSeconds);
        gameSeconds += frameSeconds;

        const auto bareStart = Clock::now();
        bare.simulateFrame();
        bareSeconds += secondsSince(bareStart);
        if (frames % kFramesPerVolley == 0)
            leastInFlight = std::min(leastInFlight, game.pelletsInFlight());
    }
    state.counters["bare_ms"] = bareSeconds * 1000.0 / frames;
    state.counters["ratio_to_bare"] = gameSeconds / bareSeconds;
    state.counters["pellets_in_flight"] = leastInFlight;
}
BENCHMARK(BM_FrameSimulation)->UseManualTime()->Unit(benchmark::kMillisecond);

// Goal on this machine: under 8 ms with the software renderer. The arena is seen whole from the
// farthest camera distance with the grid at full strength: the most the frame ever draws.
void BM_FrameDraw(benchmark::State& state) {
    GameScene game;
    game.launchVolley();
    vor::world->cameraDistance = vor::world->maxCameraDistance;
    vor::world->camera.lookAt(fw::Vec3f(0, 0, vor::world->maxCameraDistance), fw::Vec3f(0));
    for (auto _ : state) {
        const auto start = Clock::now();
        game.drawFrame();
        glFinish(); // the software renderer draws on threads of its own
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["pellets_drawn"] = game.pelletsInFlight();
}
BENCHMARK(BM_FrameDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
