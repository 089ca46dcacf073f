// virtual_gamepad.cpp -- SDL virtual game controllers for tests.
#include "support/virtual_gamepad.h"

#include <SDL.h>

#include <cstdio>

namespace testing_support {

namespace {

constexpr int kAxes = 6;
constexpr int kButtons = 15;

SDL_Joystick* joystick(void* handle) {
    return static_cast<SDL_Joystick*>(handle);
}

} // namespace

VirtualGamepad::VirtualGamepad() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "VirtualGamepad: %s\n", SDL_GetError());
        return;
    }
    const int index =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, kAxes, kButtons, 0);
    if (index < 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return;
    }
    // The handle is what sets the virtual state; the game opens its own.
    handle_ = SDL_JoystickOpen(index);
    if (!handle_) {
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return;
    }
    instance_ = SDL_JoystickInstanceID(joystick(handle_));
}

VirtualGamepad::~VirtualGamepad() {
    unplug();
}

void VirtualGamepad::button(int button, bool down) {
    if (handle_)
        SDL_JoystickSetVirtualButton(joystick(handle_), button, down ? 1 : 0);
}

void VirtualGamepad::axis(int axis, int value) {
    if (handle_)
        SDL_JoystickSetVirtualAxis(joystick(handle_), axis, static_cast<Sint16>(value));
}

void VirtualGamepad::unplug() {
    if (!handle_)
        return;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instance_) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    }
    SDL_JoystickClose(joystick(handle_));
    handle_ = nullptr;
    instance_ = -1;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void awaitJoystickRefresh() {
    // The tick the backend may have refreshed in is the current one or an earlier one.
    const Uint64 now = SDL_GetTicks64();
    while (SDL_GetTicks64() == now)
        SDL_Delay(1);
}

} // namespace testing_support
