// app_basic.h -- the application base class, its settings and the launch that runs its whole life.
#pragma once

#include "platform/window/events.h"
#include "platform/window/window.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

struct Settings {
    int windowWidth = 640;
    int windowHeight = 480;
    float frameRate = 60; // frames per second the main loop is paced to
    std::string title;    // the application's name; the window caption stays empty
};

// Multisampling the renderer asks for; window creation steps down through `sampleCounts`.
struct RendererGl {
    std::vector<int> sampleCounts = {16, 8, 6, 4, 2, 0};
};

class AppBasic {
public:
    virtual ~AppBasic() = default;

    // Called once before the window exists.
    virtual void prepareSettings(Settings* settings) { (void)settings; }
    // Called once the window and its GL context exist.
    virtual void setup() {}
    // Called once after the main loop has ended.
    virtual void shutdown() {}
    // Called once per frame, update first.
    virtual void update() {}
    virtual void draw() {}
    // Called after every change of the window's size; the viewport is already set.
    virtual void resize() {}

    int windowWidth() const;
    int windowHeight() const;
    void setFullScreen(bool fullScreen, const FullScreenOptions& options = FullScreenOptions());
    void setVerticalSync(bool on);
    // The main loop ends after its current iteration; then shutdown runs.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    Window* window() { return window_.get(); }
    const Settings& settings() const { return settings_; }

    // Connecting to them or firing them takes platform/window_signals.h.
    KeySignal& keyDownSignal() { return window_->keyDownSignal(); }
    KeySignal& keyUpSignal() { return window_->keyUpSignal(); }

    // Opens the window for this app and runs setup (for launch and for tests that step frames
    // by hand with runFrame).
    void open(const RendererGl& renderer, const std::string& name);
    // One iteration of the main loop: events, update, draw, swap. False once a quit is pending.
    bool runFrame();
    // Ends the app: shutdown, then the window closes.
    void close();

private:
    Settings settings_;
    std::unique_ptr<Window> window_;
    bool quitRequested_ = false;
};

// Runs the app's whole life: settings, window, setup, the paced main loop, shutdown, deletion of
// the app. An exception from any of them is written to stderr and makes the result non-zero.
int launch(std::shared_ptr<AppBasic> app, std::shared_ptr<RendererGl> renderer,
           const std::string& name);

} // namespace fw
