// player_script.h -- seeded random players for whole-game tests: what each holds next, and the
// keyboard and gamepad controls through which it reaches the game.
#pragma once

#include "world/world.h"

#include <cstddef>
#include <random>
#include <vector>

namespace fw {
class ScriptedJoystickBackend;
}

namespace testing_support {

class DrivenGame;
class VirtualGamepad;

// One of the ways a player's controls reach the game.
class Controls {
public:
    virtual ~Controls() = default;
    virtual void thrust(bool down) = 0;
    virtual void shoot(bool down) = 0;
    virtual void turn(int direction) = 0; // -1 left, 0 none, +1 right
};

// The keys of the keyboard player of slot 1 or 2, through the window's key signals.
class KeyboardControls : public Controls {
public:
    KeyboardControls(DrivenGame& game, int slot);
    void thrust(bool down) override;
    void shoot(bool down) override;
    void turn(int direction) override;

private:
    struct Keys {
        int thrust, left, right, shoot;
    };
    static const Keys kKeys[2];

    void key(int code, bool down);
    DrivenGame& game_;
    const Keys& keys_;
};

// A gamepad plugged in through SDL's virtual joysticks.
class VirtualPadControls : public Controls {
public:
    explicit VirtualPadControls(VirtualGamepad& pad) : pad_(pad) {}
    void thrust(bool down) override;
    void shoot(bool down) override;
    void turn(int direction) override;

private:
    VirtualGamepad& pad_;
};

// A gamepad of a scripted joystick backend, at one joystick id: its reads change only when the
// script changes them, never with the machine's timing.
class ScriptedPadControls : public Controls {
public:
    ScriptedPadControls(fw::ScriptedJoystickBackend& joysticks, unsigned joyId)
        : joysticks_(joysticks), joyId_(joyId) {}
    void thrust(bool down) override;
    void shoot(bool down) override;
    void turn(int direction) override;

private:
    fw::ScriptedJoystickBackend& joysticks_;
    unsigned joyId_;
};

// Plugs a pad into the scripted backend as the game's bindings expect one: a hat, two axes and
// ten buttons, everything centred and released.
void plugScriptedPad(fw::ScriptedJoystickBackend& joysticks, unsigned joyId);

// A random player: every few frames it picks what to hold next. With more than one set of
// controls it switches between them at the start of each round, releasing everything first.
// All its choices come from `random`, so a seed fixes the whole script.
class ScriptedPlayer {
public:
    ScriptedPlayer(std::vector<Controls*> devices, std::mt19937& random)
        : devices_(std::move(devices)), random_(random) {}

    // Before each frame, with the round state the previous frame left.
    void frame(vor::GameState state);
    void releaseAll();

private:
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    std::vector<Controls*> devices_;
    std::mt19937& random_;
    std::size_t current_ = 0;
    int framesLeft_ = 0;
    bool thrusting_ = false;
    bool shooting_ = false;
    int turning_ = 0;
    vor::GameState lastState_ = vor::TITLE;
};

} // namespace testing_support
