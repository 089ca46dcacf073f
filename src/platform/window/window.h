// window.h -- the one application window: an SDL window with an OpenGL compatibility context,
// its event signals and its size. The application base class owns it; tests may make one alone.
#pragma once

#include "platform/window/events.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

struct FullScreenOptions {}; // the defaults: the desktop's resolution, no display change

// The signals themselves are in window_signals.h, which only the files that connect to them or
// fire them include.
class KeySignal;
class MouseSignal;
class TouchSignal;
class ResizeSignal;
struct WindowSignals;

class Window {
public:
    // Opens the window and makes its context current. Multisampling is tried at each count of
    // `sampleCounts` in turn (0 means none) until the driver accepts one; throws
    // std::runtime_error with SDL's message when no window can be made at all.
    Window(int width, int height, const std::string& title, const std::vector<int>& sampleCounts);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int width() const;
    int height() const;
    int samples() const { return samples_; }
    // Asks for a new client size; the size-change event (viewport, resizeSignal) follows with
    // the next pumpEvents.
    void setSize(int width, int height);
    // Asks for full screen on or off; the next pumpEvents switches, to the last state asked for
    // by then, so a burst of requests costs one switch at most.
    void setFullScreen(bool fullScreen, const FullScreenOptions& options = FullScreenOptions());
    // The window's state now; a request not yet carried out does not show here.
    bool isFullScreen() const;
    // Swap interval 1 or 0; a driver that refuses (Xvfb does) is not an error.
    void setVerticalSync(bool on);
    void swapBuffers();

    // Carries out a pending full-screen request, then handles every pending event: key and mouse
    // events go to the signals, a size change sets the viewport and then fires resizeSignal.
    // Returns false once a quit was asked for (the window's close button, SIGINT, SIGTERM).
    bool pumpEvents();

    KeySignal& keyDownSignal();
    KeySignal& keyUpSignal();
    MouseSignal& mouseDownSignal();
    MouseSignal& mouseUpSignal();
    MouseSignal& mouseDragSignal();
    TouchSignal& touchesBeganSignal();
    TouchSignal& touchesMovedSignal();
    TouchSignal& touchesEndedSignal();
    ResizeSignal& resizeSignal();

    // The window that was made last and is still open, or null.
    static Window* current();

private:
    void applyFullScreen();

    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    int samples_ = 0;
    bool wantFullScreen_ = false; // the state setFullScreen asked for last
    bool leftDown_ = false;
    std::unique_ptr<WindowSignals> signals_;
};

// The size of Window::current() in pixels; 0 when there is none.
int windowWidth();
int windowHeight();

// The number the layer gave the GL context current on this thread when a Window opened it; 0 when
// none of the layer's contexts is current. No two contexts of a process get the same number, even
// where a context made after another has ended gets that one's address.
std::uint64_t currentContextNumber();

} // namespace fw
