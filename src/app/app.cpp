// app.cpp -- start-up, the frame timing with its fixed 1 ms steps, drawing state and shut-down.
#include "app/app.h"

#include "controls/gamepad_bindings.h"
#include "controls/input.h"
#include "objects/physics_world.h"
#include "platform/draw/gl.h"
#include "platform/panel/options_panel.h"
#include "platform/process/clock.h"
#include "platform/window/window_signals.h"
#include "render/stats_overlay.h"
#include "world/world.h"

namespace vor {

App* appInstance = nullptr;
fw::OptionsPanel* optionsPanel = nullptr;
Input* playerInputs[kMaxPlayers] = {};
std::int32_t lastTimeMs = 0;
std::uint32_t frameMs = 0;
std::uint32_t pendingMs = 0;
float frameCount = 0;
float frameSeconds = 0;
float stepCount = 0;
float stepSeconds = 0;

namespace {

// The keyboard handlers' hold on the window's key signals, from setup to shutdown.
fw::SignalConnection keyDownConnection;
fw::SignalConnection keyUpConnection;

// The clock in whole milliseconds, as its low 32 bits: frame times are differences taken in
// 32-bit arithmetic, which stay right across the wrap after about 49.7 days.
std::int32_t clockMs() {
    const auto ms = static_cast<std::int64_t>(fw::appSeconds() * 1000.0);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

constexpr std::uint32_t kMaxFrameMs = kMaxStepsPerFrame * kStepMs;

} // namespace

void App::prepareSettings(fw::Settings* settings) {
    settings->windowWidth = 1280;
    settings->windowHeight = 720;
    settings->frameRate = 60;
}

void App::setup() {
    appInstance = this;
    lastTimeMs = clockMs();
    pendingMs = 0;
    createPhysicsWorld();
    statsOverlay = new StatsOverlay();
    // The World puts its walls into the physics world, counts them into the overlay and adds its
    // check boxes to the panel, so all three come first.
    optionsPanel = new fw::OptionsPanel(appInstance);
    optionsPanel->enabled = true;
    world = new World();
    // The two keyboard players, slots 1 and 2; they exist before the first gamepad
    // detection, since the first two gamepads present at start join them.
    playerInputs[0] = new Input(world->createPlayer());
    playerInputs[1] = new Input(world->createPlayer());
    startGamepads();
    // Both handlers are bound to slot 1's Input; they act on slots 1 and 2 themselves.
    Input* keyboard = playerInputs[0];
    keyDownConnection =
        keyDownSignal().connect([keyboard](fw::KeyEvent e) { keyboard->keyDown(e); });
    keyUpConnection = keyUpSignal().connect([keyboard](fw::KeyEvent e) { keyboard->keyUp(e); });
}

void App::update() {
    const std::int32_t now = clockMs();
    frameMs = static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(lastTimeMs);
    lastTimeMs = now;

    frameCount += 1;
    const float t = static_cast<float>(frameMs * static_cast<double>(kSecondsPerMs));
    frameSeconds = static_cast<float>(static_cast<double>(frameSeconds) + t);
    if (frameSeconds >= 1.0f) {
        statsOverlay->fps = frameCount;
        statsOverlay->msPerFrame = static_cast<float>(1000.0 / frameCount);
        frameSeconds = 0;
        frameCount = 0;
    }

    // Before the cap, so that the music keeps real time when the steps fall behind.
    world->updateMusic(t);

    if (frameMs > kMaxFrameMs)
        frameMs = kMaxFrameMs;
    pendingMs += frameMs;
    while (pendingMs >= kStepMs) {
        runFixedStep();
        pendingMs -= kStepMs;
    }
}

void runFixedStep() {
    world->step(kStepSeconds);
    for (Input* input : playerInputs)
        if (input)
            input->update();
    stepPhysics();
    stepCount += 1;
    stepSeconds = static_cast<float>(static_cast<double>(stepSeconds) + kStepSeconds);
    if (stepSeconds >= 1.0f) {
        statsOverlay->ups = stepCount;
        stepSeconds = 0;
        stepCount = 0;
    }
}

void App::draw() {
    setVerticalSync(true);
    beginFrameDrawing();
    world->draw();
}

void beginFrameDrawing() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glClearColor(0.7f, 0.7f, 0.7f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The viewport already follows the window; the game's layout is computed per frame.
void App::resize() {}

void App::shutdown() {
    keyDownConnection.disconnect();
    keyUpConnection.disconnect();
    for (Input*& input : playerInputs) {
        delete input;
        input = nullptr;
    }
    // Before the overlay and the physics world, which its objects' destructors still use.
    delete world;
    world = nullptr;
    if (optionsPanel) {
        // No mouse or touch event may reach a panel that is going away.
        optionsPanel->disconnect();
        delete optionsPanel;
        optionsPanel = nullptr;
    }
    delete statsOverlay;
    statsOverlay = nullptr;
    destroyPhysicsWorld();
}

} // namespace vor
