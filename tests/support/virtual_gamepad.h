// virtual_gamepad.h -- a gamepad plugged in through SDL's virtual joysticks, which the game's
// SDL joystick backend finds like a real one.
#pragma once

namespace testing_support {

// A virtual game controller (6 axes, 15 buttons in SDL's controller order: A is button 0, X is
// button 2, the left stick's X is axis 0). It is plugged in on construction and unplugged on
// destruction or unplug(). Starts SDL's game-controller subsystem if it is not running.
class VirtualGamepad {
public:
    VirtualGamepad();
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // False when SDL refused to plug it in (the reason is in SDL's error).
    bool plugged() const { return handle_ != nullptr; }
    void button(int button, bool down);
    // -32768 (left) to 32767 (right).
    void axis(int axis, int value);
    void unplug();

    static constexpr int kThrustButton = 0; // A
    static constexpr int kShootButton = 2;  // X
    static constexpr int kTurnAxis = 0;     // left stick X

private:
    void* handle_ = nullptr; // SDL_Joystick
    int instance_ = -1;      // SDL_JoystickID
};

// Returns once SDL's joystick state can be read anew. The game's SDL joystick backend refreshes
// it at most once per millisecond of SDL's ticks, so what a virtual pad changed (or a pad plugged
// or unplugged) within the millisecond of the last refresh shows only at a read in a later one.
void awaitJoystickRefresh();

} // namespace testing_support
