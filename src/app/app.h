// app.h -- the game's application object and the process-wide state of the shell.
#pragma once

#include "platform/process/app_basic.h"
#include "world/max_players.h"

#include <cstdint>

namespace fw {
class OptionsPanel;
}

namespace vor {

class Input;

class App : public fw::AppBasic {
public:
    void setup() override;
    void shutdown() override;
    void update() override;
    void draw() override;
    void resize() override;
    void prepareSettings(fw::Settings* settings) override;
};

// After a hitch a frame runs at most this many fixed steps and drops the rest, so a stall never
// snowballs into a burst of catch-up steps; the music keeps real time regardless.
constexpr std::uint32_t kMaxStepsPerFrame = 16;

// The shell's process-wide state; zero or null until setup fills it.
extern App* appInstance;
extern fw::OptionsPanel* optionsPanel;
extern Input* playerInputs[kMaxPlayers]; // slots 1 to 4 at indices 0 to 3
extern std::int32_t lastTimeMs;          // clock reading at the previous frame (ms)
extern std::uint32_t frameMs;            // time of the current frame (ms), capped before stepping
extern std::uint32_t pendingMs; // ms of the current frame not yet stepped; 0 between frames
extern float frameCount;        // frames counted toward the frames-per-second figure
extern float frameSeconds;      // frame time summed toward one second (s)
extern float stepCount;         // steps counted toward the updates-per-second figure
extern float stepSeconds;       // step time summed toward one second (s)

// One fixed step of kStepMs: World::step, then Input::update for each filled slot in the order
// 1 to 4, then the physics step, then the step figure. App::update runs one for every
// millisecond of a frame; the tests and benchmarks drive the game through it too, so they step
// it in the game's own order.
void runFixedStep();

// The GL state every frame's drawing starts from (blending, depth test, back faces culled), and
// the colour and depth buffers cleared. App::draw begins with it; the drawing tests start their
// frames from it too, so they draw as the game does.
void beginFrameDrawing();

} // namespace vor
