// input.h -- the controls of one player: held flags, the keyboard bindings and the per-step
// turning and thrust.
#pragma once

#include "platform/window/events.h"

namespace vor {

class Player;

// How fast a held turn key, or a stick pushed fully to one side, turns a player (rad/s about +Z;
// positive is counter-clockwise on screen).
constexpr float kTurnRate = 5;

class Input {
public:
    explicit Input(Player* player);
    virtual ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Once per fixed step, after World::step: gamepad detection and polling, then turning and
    // thrust for this Input's player.
    void update();

    // The keyboard handlers. They act on the Inputs of slots 1 and 2, the World and the
    // application, whichever Input they are called on; true for every bound key.
    bool keyDown(fw::KeyEvent event);
    bool keyUp(fw::KeyEvent event);

    // Sets how fast this Input's player turns (rad/s about +Z), in place of any spin it had.
    void setSpin(float radiansPerSecond);

    bool shootHeld = false;
    bool thrustHeld = false;
    bool turnLeft = false; // never true together with turnRight
    bool turnRight = false;
    Player* player; // not owned: the World owns its players
};

// The press rules the keyboard and the gamepads share: in READY a press requests the start
// (once the wait is over); in PLAYING it acts for a live player; otherwise nothing.
void pressThrust(Input* input);
void pressShoot(Input* input);

// Gamepads plugged in later are found within this many Input updates.
constexpr int kRedetectEvery = 10;
// Input::update calls left until the next gamepad detection, shared by all Inputs.
extern int redetectCountdown;

} // namespace vor
