// gamepad_bindings.cpp -- binding gamepads to players: thrust, shoot and the turning stick.
#include "controls/gamepad_bindings.h"

#include "app/app.h"
#include "controls/input.h"
#include "gamepad/gamepad_device.h"
#include "objects/physics_body.h"
#include "objects/player.h"
#include "platform/console.h"
#include "world/world.h"

namespace vor {

std::map<std::uint32_t, Input*> padInputs;

namespace {

constexpr std::uint32_t kThrustButton = 0; // A on a common pad
constexpr std::uint32_t kShootButton = 2;  // X on a common pad
constexpr std::uint32_t kTurnAxis = 0;     // the left stick's X
// Sticks rarely rest at exactly 0; inside ±0.2 the stick counts as centred.
constexpr float kDeadZone = 0.2f;
// A stick pushed fully to one side turns as fast as the turn keys (rad/s).
constexpr float kStickTurnRate = 5;
constexpr std::size_t kMaxPlayers = 4;

// The Input bound to a device; a device that was refused reads as null.
Input* inputOf(GamepadDevice* device) {
    return padInputs[device->device_id];
}

} // namespace

void startGamepads() {
    GamepadDispatcher* global = global_dispatcher();
    global->register_listener(global, GAMEPAD_EVENT_DEVICE_ATTACHED, onPadAttached, nullptr);
    global->register_listener(global, GAMEPAD_EVENT_DEVICE_REMOVED, onPadRemoved, nullptr);
    if (!pads_initialised) {
        pads_initialised = true;
        pads_detect();
    }
}

bool onPadAttached(void*, const char*, void* event_data, void*) {
    auto* device = static_cast<GamepadDevice*>(event_data);
    GamepadDispatcher* d = device->event_dispatcher;
    d->register_listener(d, GAMEPAD_EVENT_BUTTON_DOWN, onPadButtonDown, device);
    d->register_listener(d, GAMEPAD_EVENT_BUTTON_UP, onPadButtonUp, device);
    d->register_listener(d, GAMEPAD_EVENT_AXIS_MOVED, onPadAxisMoved, device);

    const std::size_t n = padInputs.size();
    if (n < 2) {
        // The first two gamepads join the keyboard players.
        padInputs[device->device_id] = playerInputs[n];
    } else if (n < kMaxPlayers) {
        playerInputs[n] = new Input(world->createPlayer());
        padInputs[device->device_id] = playerInputs[n];
    } else {
        fw::debugConsole() << "Only up to 4 players are supported!" << std::endl;
    }
    return true;
}

// The device's Input, its player and the flags it last set all stay.
bool onPadRemoved(void*, const char*, void*, void*) {
    return true;
}

bool onPadButtonDown(void*, const char*, void* event_data, void*) {
    auto* e = static_cast<GamepadButtonEvent*>(event_data);
    Input* in = inputOf(e->device);
    if (!in)
        return true;
    // The device layer reports a button only when it changes, so no held test is needed here.
    if (e->button_id == kThrustButton) {
        pressThrust(in);
        in->thrustHeld = true;
    } else if (e->button_id == kShootButton) {
        pressShoot(in);
        in->shootHeld = true;
    }
    return true;
}

bool onPadButtonUp(void*, const char*, void* event_data, void*) {
    auto* e = static_cast<GamepadButtonEvent*>(event_data);
    Input* in = inputOf(e->device);
    if (!in)
        return true;
    if (e->button_id == kThrustButton) {
        in->player->stopThrust();
        in->thrustHeld = false;
    } else if (e->button_id == kShootButton) {
        in->shootHeld = false;
    }
    return true;
}

bool onPadAxisMoved(void*, const char*, void* event_data, void*) {
    auto* e = static_cast<GamepadAxisEvent*>(event_data);
    Input* in = inputOf(e->device);
    if (!in || e->axis_id != kTurnAxis)
        return true;
    btRigidBody* body = in->player->physicsBody->rigidBody;
    const float v = e->value;
    if (v <= -kDeadZone || v >= kDeadZone) {
        body->setAngularVelocity(btVector3(0, 0, -kStickTurnRate * v));
    } else {
        // Also for a value that is not a number: both comparisons fail for NaN.
        body->setAngularVelocity(btVector3(0, 0, 0));
        in->turnLeft = false;
        in->turnRight = false;
    }
    return true;
}

} // namespace vor
