// driven_game.cpp -- the whole game opened as a fresh process, run on a driven clock, closed.
#include "support/driven_game.h"

#include "app/app.h"
#include "controls/gamepad_bindings.h"
#include "controls/input.h"
#include "gamepad/gamepad_device.h"
#include "objects/physics_world.h"
#include "platform/audio/audio.h"
#include "platform/window/events.h"
#include "platform/window/window.h"
#include "platform/window/window_signals.h"

#include <cstdlib>
#include <string>

namespace testing_support {

namespace {

// The frame times of a 60 Hz display in whole milliseconds: two of 17 and one of 16.
constexpr double kFrameMs[3] = {17, 17, 16};
// So that every frame runs the same number of steps, the most one frame runs.
static_assert(kFrameMs[2] >= vor::kMaxStepsPerFrame * vor::kStepMs);

// The detection countdown as the program starts with it. It is constant-initialised, so this
// reads it before any game has run.
const int kRedetectCountdownAtStart = vor::redetectCountdown;

// The process-wide state that outlives an App, as a program starts with it.
void startAsFreshProcess() {
    vor::frameCount = 0;
    vor::frameSeconds = 0;
    vor::stepCount = 0;
    vor::stepSeconds = 0;
    // rand() is never seeded, which is the same as seeding it with 1.
    std::srand(1);
    vor::pads_initialised = false;
    vor::redetectCountdown = kRedetectCountdownAtStart;
}

} // namespace

DrivenGame::DrivenGame(const GameStart& start)
    : ownApp_(std::make_unique<vor::App>()), app(*ownApp_) {
    open(start);
}

DrivenGame::DrivenGame(vor::App& app, const GameStart& start) : app(app) {
    open(start);
}

void DrivenGame::open(const GameStart& start) {
    // Before anything opens the audio output: with no sound card the default driver would only
    // fall back to the dummy after a failed open and a line on stderr.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    startAsFreshProcess();
    std::vector<int>* log = start.soundLog;
    fw::setPlaybackObserver([this, log](const std::string&, int id) {
        ++soundStarts_[id];
        if (log)
            log->push_back(id);
    });
    clock.set(start.clockSeconds);
    fw::setClock(&clock);
    try {
        app.open(start.renderer, "vor::App");
    } catch (...) {
        // The destructor won't run: leave no pointer to this object behind.
        fw::setClock(nullptr);
        fw::setPlaybackObserver({});
        throw;
    }
    open_ = true;
}

DrivenGame::~DrivenGame() {
    close();
    fw::setClock(nullptr);
    fw::setPlaybackObserver({});
}

bool DrivenGame::frame(bool draw) {
    clock.advanceMs(kFrameMs[frames % 3]);
    ++frames;
    if (draw)
        return app.runFrame();
    if (!app.window()->pumpEvents())
        app.requestQuit();
    app.update();
    fw::audioUpdate();
    return !app.quitRequested();
}

void DrivenGame::update(double ms) {
    clock.advanceMs(ms);
    app.update();
}

void DrivenGame::step(int count) {
    for (int i = 0; i < count; ++i)
        vor::runFixedStep();
}

void DrivenGame::draw() {
    app.draw();
}

void DrivenGame::close() {
    if (!open_)
        return;
    open_ = false;
    vor::pads_poll();
    vor::GamepadDispatcher* global = vor::global_dispatcher();
    global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, vor::onPadAttached);
    global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_REMOVED, vor::onPadRemoved);
    vor::padBindings.clear();
    app.close();
}

void DrivenGame::keyDown(int code) {
    app.keyDownSignal()(fw::KeyEvent(code));
}

void DrivenGame::keyUp(int code) {
    app.keyUpSignal()(fw::KeyEvent(code));
}

long DrivenGame::soundStarts(int id) const {
    const auto found = soundStarts_.find(id);
    return found == soundStarts_.end() ? 0 : found->second;
}

} // namespace testing_support
