// window.cpp -- the SDL window, its GL context and the translation of SDL events into signals.
#include "platform/window/window.h"

#include "platform/process/heap_tuning.h"
#include "platform/window/window_signals.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace fw {

namespace {

Window* currentWindow = nullptr;

SDL_Window* sdl(void* w) {
    return static_cast<SDL_Window*>(w);
}

// --- Key codes

// Letters and digits are read by where they sit, as the key in that place is named on a US
// keyboard: players share one keyboard and find their keys by place, and on many layouts (Russian,
// Greek, French) those places give other characters.
int positionCodeOf(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

bool isLetterOrDigit(SDL_Keycode key) {
    return (key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9);
}

int keyCodeOf(const SDL_Keysym& keysym) {
    if (const int code = positionCodeOf(keysym.scancode))
        return code;
    const SDL_Keycode key = keysym.sym;
    switch (key) {
    case SDLK_UP:
        return KEY_UP;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_LEFT:
        return KEY_LEFT;
    default:
        break;
    }
    // SDL gives printable keys their (lower-case) character code and the rest a scancode with
    // bit 30 set; the latter are moved above every ASCII code so a keypad digit never reads as
    // the digit itself.
    if (key & SDLK_SCANCODE_MASK)
        return KEY_OTHER_BASE + (key & ~SDLK_SCANCODE_MASK);
    // A letter or digit in some other place (W where a US keyboard has its comma, on Dvorak) would
    // act as a second copy of the key in that letter's place. And a character beyond ASCII has a
    // code that can be one of ours: đ, where a US keyboard has ] on Croatian, is 273, which is
    // Up. Such keys are told apart by their place, like the keys without a character.
    if (isLetterOrDigit(key) || key > 0x7f)
        return KEY_OTHER_BASE + keysym.scancode;
    return key;
}

#if defined(__SANITIZE_ADDRESS__)
// --- Opening: the GL driver, multisampling and the display

// The GL driver is unloaded before LeakSanitizer looks at the heap, and what it keeps for the
// whole process then shows as leaks in an unknown module, which no suppression can name. Pinning
// the loaded driver modules keeps their frames readable, and the suppressions apply.
void pinGlDriverModules() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The EGL vendor library is the one the offscreen driver loads besides the driver.
            if (info->dlpi_name && (std::strstr(info->dlpi_name, "/dri/") ||
                                    std::strstr(info->dlpi_name, "/libEGL_mesa")))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void pinGlDriverModules() {}
#endif

void setSampleAttributes(int samples) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// SDL's drivers that draw into memory only. When no real display opens, SDL falls back to the
// offscreen one by itself, and the game would run where nobody can see it.
bool showsNothing(const char* driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, name) == 0)
            return true;
    return false;
}

std::string noDisplayMessage() {
    std::string text = "No display to open the window on:";
    const char* sep = " ";
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = SDL_getenv(variable);
        text += sep;
        text += variable;
        text += value && *value ? std::string("=") + value + " cannot be reached" : " is not set";
        sep = ", ";
    }
    return text + ".";
}

// The GL contexts the layer has open, with the number each was given. A context's address cannot
// tell a recording's context from a later one, which may be given the same address once the first
// has ended; a number is never given twice. The layer draws on the main thread only.
struct OpenContext {
    SDL_GLContext context;
    std::uint64_t number;
};
std::vector<OpenContext> openContexts;
std::uint64_t lastContextNumber = 0;

} // namespace

// --- The window and its GL context

Window::Window(int width, int height, const std::string& title,
               const std::vector<int>& sampleCounts)
    : signals_(std::make_unique<WindowSignals>()) {
    keepFreedMemoryForReuse();
    // A touch must reach the touch signals only, not also as a synthetic click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("Could not start the video system: ") +
                                 SDL_GetError());
    // A caller who names a driver (render tests, benchmarks) gets it, whatever it shows.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (showsNothing(SDL_GetCurrentVideoDriver()) && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(noDisplayMessage());
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    std::string lastError = "no sample count to try";
    // Drivers refuse some multisample visuals already when the window is made (GLX has no
    // matching visual), so each count is tried for the window and its context together.
    for (int samples : sampleCounts) {
        setSampleAttributes(samples);
        SDL_Window* w =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                             height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!w) {
            lastError = SDL_GetError();
            continue;
        }
        SDL_GLContext c = SDL_GL_CreateContext(w);
        if (!c) {
            lastError = SDL_GetError();
            SDL_DestroyWindow(w);
            continue;
        }
        window_ = w;
        context_ = c;
        samples_ = samples;
        break;
    }
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("Could not open an OpenGL window: " + lastError);
    }
    openContexts.push_back({static_cast<SDL_GLContext>(context_), ++lastContextNumber});
    SDL_GL_MakeCurrent(sdl(window_), static_cast<SDL_GLContext>(context_));
    pinGlDriverModules();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    glViewport(0, 0, w, h);
    currentWindow = this;
}

Window::~Window() {
    if (currentWindow == this)
        currentWindow = nullptr;
    openContexts.erase(
        std::remove_if(openContexts.begin(), openContexts.end(),
                       [this](const OpenContext& c) { return c.context == context_; }),
        openContexts.end());
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Window* Window::current() {
    return currentWindow;
}

std::uint64_t currentContextNumber() {
    const SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (!current)
        return 0;
    for (const OpenContext& c : openContexts)
        if (c.context == current)
            return c.number;
    return 0;
}

// --- Signals

KeySignal& Window::keyDownSignal() {
    return signals_->keyDown;
}
KeySignal& Window::keyUpSignal() {
    return signals_->keyUp;
}
MouseSignal& Window::mouseDownSignal() {
    return signals_->mouseDown;
}
MouseSignal& Window::mouseUpSignal() {
    return signals_->mouseUp;
}
MouseSignal& Window::mouseDragSignal() {
    return signals_->mouseDrag;
}
TouchSignal& Window::touchesBeganSignal() {
    return signals_->touchesBegan;
}
TouchSignal& Window::touchesMovedSignal() {
    return signals_->touchesMoved;
}
TouchSignal& Window::touchesEndedSignal() {
    return signals_->touchesEnded;
}
ResizeSignal& Window::resizeSignal() {
    return signals_->resize;
}

// --- Size, full screen and the swap

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(window_), &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(window_), &w, &h);
    return h;
}

void Window::setSize(int width, int height) {
    SDL_SetWindowSize(sdl(window_), width, height);
}

void Window::setFullScreen(bool fullScreen, const FullScreenOptions&) {
    wantFullScreen_ = fullScreen;
}

// One switch takes SDL about 110 ms on X11: it waits for the window manager to change the
// window, polling every 10 ms, and gives up after 100 ms, which it always does where no window
// manager runs (Xvfb). A held key repeats every 40 ms or so, so switching on every request
// queued the switches up for many seconds after the key was let go. Carried out here, once per
// pump, the window takes the last state asked for, and no request waits behind another.
void Window::applyFullScreen() {
    if (wantFullScreen_ == isFullScreen())
        return;
    if (SDL_SetWindowFullscreen(sdl(window_),
                                wantFullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "Could not switch full screen: %s\n", SDL_GetError());
        // Asked once, said once: not again in every frame.
        wantFullScreen_ = isFullScreen();
    }
}

bool Window::isFullScreen() const {
    return (SDL_GetWindowFlags(sdl(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setVerticalSync(bool on) {
    // Refused under Xvfb; the main loop paces itself, so a refusal changes nothing.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::swapBuffers() {
    SDL_GL_SwapWindow(sdl(window_));
}

// --- SDL's events into the signals

bool Window::pumpEvents() {
    // Before the events, so that the size change of the switch reaches the viewport this frame.
    applyFullScreen();
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = 0, h = 0;
                SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
                glViewport(0, 0, w, h);
                signals_->resize();
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                running = false;
            }
            break;
        case SDL_KEYDOWN:
            signals_->keyDown(KeyEvent(keyCodeOf(e.key.keysym)));
            break;
        case SDL_KEYUP:
            signals_->keyUp(KeyEvent(keyCodeOf(e.key.keysym)));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            if (e.button.button == SDL_BUTTON_LEFT)
                leftDown_ = true;
            signals_->mouseDown(
                MouseEvent(e.button.x, e.button.y, e.button.button == SDL_BUTTON_LEFT));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            if (e.button.button == SDL_BUTTON_LEFT)
                leftDown_ = false;
            signals_->mouseUp(
                MouseEvent(e.button.x, e.button.y, e.button.button == SDL_BUTTON_LEFT));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && e.motion.state != 0)
                signals_->mouseDrag(MouseEvent(e.motion.x, e.motion.y, leftDown_));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Touch t{static_cast<long long>(e.tfinger.fingerId), e.tfinger.x * width(),
                          e.tfinger.y * height()};
            TouchEvent te({t});
            if (e.type == SDL_FINGERDOWN)
                signals_->touchesBegan(te);
            else if (e.type == SDL_FINGERMOTION)
                signals_->touchesMoved(te);
            else
                signals_->touchesEnded(te);
            break;
        }
        default:
            break;
        }
    }
    return running;
}

// --- The current window's size

int windowWidth() {
    return currentWindow ? currentWindow->width() : 0;
}
int windowHeight() {
    return currentWindow ? currentWindow->height() : 0;
}

} // namespace fw
