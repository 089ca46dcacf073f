// player_script.cpp -- the seeded random players and their keyboard and gamepad controls.
#include "support/player_script.h"

#include "platform/joystick/joystick_scripted.h"
#include "platform/window/events.h"
#include "support/driven_game.h"
#include "support/virtual_gamepad.h"

namespace testing_support {

namespace {

// The bindings' thrust and shoot buttons and the turning stick (X) of the joystick interface.
constexpr unsigned kThrustBit = 1u << 0;
constexpr unsigned kShootBit = 1u << 2;
constexpr std::uint32_t kStickLeft = 0;
// 32768 is the midpoint of the stick's 0 to 65535 range.
constexpr std::uint32_t kStickCentre = 32768;
constexpr std::uint32_t kStickRight = 65535;

} // namespace

// Indexed by slot - 1, so a slot must be 1 or 2.
const KeyboardControls::Keys KeyboardControls::kKeys[2] = {
    {fw::KEY_UP, fw::KEY_LEFT, fw::KEY_RIGHT, fw::KEY_RETURN},
    {'w', 'a', 'd', '1'},
};

KeyboardControls::KeyboardControls(DrivenGame& game, int slot)
    : game_(game), keys_(kKeys[slot - 1]) {}

void KeyboardControls::thrust(bool down) {
    key(keys_.thrust, down);
}

void KeyboardControls::shoot(bool down) {
    key(keys_.shoot, down);
}

// A turn presses one key without releasing the other; ScriptedPlayer sends turn(0) between left
// and right so both keys are never held.
void KeyboardControls::turn(int direction) {
    if (direction < 0) {
        key(keys_.left, true);
    } else if (direction > 0) {
        key(keys_.right, true);
    } else {
        key(keys_.left, false);
        key(keys_.right, false);
    }
}

void KeyboardControls::key(int code, bool down) {
    down ? game_.keyDown(code) : game_.keyUp(code);
}

void VirtualPadControls::thrust(bool down) {
    pad_.button(VirtualGamepad::kThrustButton, down);
}

void VirtualPadControls::shoot(bool down) {
    pad_.button(VirtualGamepad::kShootButton, down);
}

void VirtualPadControls::turn(int direction) {
    pad_.axis(VirtualGamepad::kTurnAxis, direction < 0 ? -32768 : direction > 0 ? 32767 : 0);
}

void ScriptedPadControls::thrust(bool down) {
    // The reference points into the backend's joystick state, so the change shows at the game's
    // next read; only this control's bit changes.
    std::uint32_t& buttons = joysticks_.read(joyId_).dwButtons;
    buttons = down ? buttons | kThrustBit : buttons & ~kThrustBit;
}

void ScriptedPadControls::shoot(bool down) {
    std::uint32_t& buttons = joysticks_.read(joyId_).dwButtons;
    buttons = down ? buttons | kShootBit : buttons & ~kShootBit;
}

void ScriptedPadControls::turn(int direction) {
    joysticks_.read(joyId_).dwXpos = direction < 0   ? kStickLeft
                                     : direction > 0 ? kStickRight
                                                     : kStickCentre;
}

void plugScriptedPad(fw::ScriptedJoystickBackend& joysticks, unsigned joyId) {
    joysticks.plug(joyId, fw::scriptedCaps(fw::JOYCAPS_HASPOV, 2, 10));
}

void ScriptedPlayer::frame(vor::GameState state) {
    // On entering READY the held controls are released on the old device before a new one is
    // picked, so nothing stays held on a device no longer driven; lastState_ starts at TITLE, so
    // the first READY counts.
    if (state == vor::READY && lastState_ != vor::READY && devices_.size() > 1) {
        releaseAll();
        current_ = std::uniform_int_distribution<std::size_t>(0, devices_.size() - 1)(random_);
    }
    lastState_ = state;
    // framesLeft_ starts at 0, so the first call decides at once.
    if (--framesLeft_ > 0)
        return;
    // Held long enough for the joystick layer, which refreshes once per millisecond of real
    // time, to see every press and every release.
    framesLeft_ = std::uniform_int_distribution<int>(3, 30)(random_);
    Controls& c = *devices_[current_];
    const bool thrust = chance(0.55);
    if (thrust != thrusting_)
        c.thrust(thrusting_ = thrust);
    // Shots need a press and a release each; a held button fires one burst.
    const bool shoot = !shooting_ && chance(0.6);
    if (shoot != shooting_)
        c.shoot(shooting_ = shoot);
    const int turn = std::uniform_int_distribution<int>(-1, 1)(random_);
    if (turn != turning_) {
        // Going from -1 to +1 passes through 0, so the keyboard's left key is released before the
        // right one is pressed.
        if (turning_ != 0 && turn != 0)
            c.turn(0);
        c.turn(turning_ = turn);
    }
}

// Only the current device is released; the others were released when play switched away from them.
void ScriptedPlayer::releaseAll() {
    Controls& c = *devices_[current_];
    if (thrusting_)
        c.thrust(thrusting_ = false);
    if (shooting_)
        c.shoot(shooting_ = false);
    if (turning_ != 0)
        c.turn(turning_ = 0);
}

} // namespace testing_support
