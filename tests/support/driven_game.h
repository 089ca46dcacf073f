// driven_game.h -- the one way tests and benchmarks run the game: the real App on its real window
// in their own process, opened as a fresh process opens it, stepped on a driven clock, drawn and
// closed, with sound on SDL's dummy output and every sound start counted.
#pragma once

#include "app/app.h"
#include "platform/process/clock.h"

#include <map>
#include <memory>
#include <vector>

namespace testing_support {

// The application as the game starts it, at the window size its settings ask for.
class SizedApp : public vor::App {
public:
    SizedApp(int width, int height) : width_(width), height_(height) {}
    void prepareSettings(fw::Settings* settings) override {
        vor::App::prepareSettings(settings);
        settings->windowWidth = width_;
        settings->windowHeight = height_;
    }

private:
    int width_;
    int height_;
};

// How a driven game opens, where it differs from the game's own start.
struct GameStart {
    // The game's own by default: multisampling stepped down from 16 samples. Tests that read
    // pixels ask for none, so that edges are exact.
    fw::RendererGl renderer;
    // The driven clock's first reading (s). Far from zero, so that no frame time depends on where
    // the clock started.
    double clockSeconds = 100.0;
    // When set, the id of every sound started is appended here in order, beside the counts.
    std::vector<int>* soundLog = nullptr;
};

// Opens the real App (its setup builds everything the game builds) on a driven clock. One per
// process at a time; one after another, each starts as the game does in a fresh process (see the
// constructor), so tests of one program pass in any order.
class DrivenGame {
public:
    // Installs the clock and the sound observer and opens the App. SDL_AUDIODRIVER is set to
    // "dummy" unless the caller set it already, so sounds play in real time into nothing.
    // What the game keeps in process-wide variables beyond one App is first put back as a
    // program starts with it: the shell's frame and step figures, rand()'s unseeded sequence,
    // and the gamepad start-up with its detection countdown. Gamepads that an earlier game in
    // the process still held (they were plugged in when it closed) stay known to the gamepad
    // layer and do not attach again.
    explicit DrivenGame(const GameStart& start = GameStart());
    // The same with an App of the caller's (sized, or one that records its calls); it must
    // outlive this game.
    explicit DrivenGame(vor::App& app, const GameStart& start = GameStart());
    // Shuts the App down if that has not happened yet, then removes the clock and the observer.
    ~DrivenGame();
    DrivenGame(const DrivenGame&) = delete;
    DrivenGame& operator=(const DrivenGame&) = delete;

    // One iteration of the main loop on the rhythm of a 60 Hz display, frames of 17, 17 and
    // 16 ms in turn; each runs the most steps a frame runs (vor::kMaxStepsPerFrame). With `draw`
    // it is exactly the loop's own (events, update, draw, swap, release of finished sounds);
    // without it the drawing and the swap are left out. Returns false once a quit is pending.
    bool frame(bool draw = true);
    // App::update alone after a frame that lasted `ms`: the music and the frame's fixed steps,
    // with no events, no drawing and no swap.
    void update(double ms);
    // The loop's own fixed step, `count` times, with no frame around it.
    void step(int count = 1);
    // One frame drawn as the game draws it, left in the back buffer.
    void draw();
    // The App's shutdown and the window's end, as after the main loop. First a poll lets the
    // gamepad layer drop the joysticks unplugged since the last frame, while their players
    // exist; then the gamepad callbacks and bindings of this game are dropped.
    void close();

    // Key events as the window's signals deliver them.
    void keyDown(int code);
    void keyUp(int code);

    // How often a sound of this id was started since the game opened.
    long soundStarts(int id) const;
    // The same for every id started so far, by id.
    const std::map<int, long>& soundStarts() const { return soundStarts_; }

private:
    std::unique_ptr<vor::App> ownApp_; // when the caller brought none

public:
    vor::App& app;
    fw::ManualClock clock;
    long frames = 0; // loop iterations run so far by frame()

private:
    void open(const GameStart& start);

    std::map<int, long> soundStarts_;
    bool open_ = false;
};

} // namespace testing_support
