// driven_game.h -- the whole game in the test's process on its real window, frame by frame on a
// driven clock, with sound on SDL's dummy output and every sound start counted.
#pragma once

#include "app/app.h"
#include "platform/clock.h"

#include <map>

namespace testing_support {

// Opens the real App (its setup builds everything the game builds) and runs frames of 17, 17 and
// 16 ms in turn, the rhythm of a 60 Hz display. One per process at a time; one after another,
// each starts as the game does in a fresh process (see the constructor).
class DrivenGame {
public:
    // Installs the clock and the sound observer and opens the App. SDL_AUDIODRIVER is set to
    // "dummy" unless the caller set it already, so sounds play in real time into nothing.
    // What the game keeps in process-wide variables beyond one App is first put back as a
    // program starts with it: the shell's frame and step figures, rand()'s unseeded sequence,
    // and the gamepad start-up with its detection countdown. Gamepads that an earlier game in
    // the process still held (they were plugged in when it closed) stay known to the gamepad
    // layer and do not attach again.
    explicit DrivenGame(const fw::RendererGl& renderer = fw::RendererGl());
    // Shuts the App down if that has not happened yet, then removes the clock and the observer.
    ~DrivenGame();
    DrivenGame(const DrivenGame&) = delete;
    DrivenGame& operator=(const DrivenGame&) = delete;

    // One iteration of the main loop. With `draw` it is exactly the loop's own (events, update,
    // draw, swap, release of finished sounds); without it the drawing and the swap are left out.
    // Returns false once a quit is pending.
    bool frame(bool draw = true);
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

    vor::App app;
    fw::ManualClock clock;
    long frames = 0; // frames run so far

private:
    std::map<int, long> soundStarts_;
    bool open_ = false;
};

} // namespace testing_support
