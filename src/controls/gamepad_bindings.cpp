// gamepad_bindings.cpp -- binding gamepads to players: thrust, shoot and the turning stick.
#include "controls/gamepad_bindings.h"

#include "app/app.h"
#include "controls/input.h"
#include "gamepad/gamepad_device.h"
#include "objects/player.h"
#include "platform/process/console.h"
#include "world/world.h"

namespace vor {

std::map<std::uint32_t, PadBinding> padBindings;

namespace {

constexpr std::uint32_t kThrustButton = 0; // the bottom face button on a mapped pad
constexpr std::uint32_t kShootButton = 2;  // the left face button on a mapped pad
constexpr std::uint32_t kTurnAxis = 0;     // the left stick's X
// Sticks rarely rest at exactly 0; inside ±0.2 the stick counts as centred.
constexpr float kDeadZone = 0.2f;

// The binding of a device; a device that was refused finds no Input in it.
PadBinding& bindingOf(GamepadDevice* device) {
    return padBindings[device->device_id];
}

// Whether the device layer still holds the device: a removed one leaves it once its removal has
// been dispatched.
bool attached(std::uint32_t deviceId) {
    for (std::uint32_t i = 0; i < pad_device_count; ++i) {
        if (pad_devices[i]->device_id == deviceId)
            return true;
    }
    return false;
}

// The index in playerInputs (0 to 3, slot - 1) of this Input, or kMaxPlayers for none.
std::size_t indexOf(const Input* in) {
    std::size_t index = 0;
    while (index < kMaxPlayers && playerInputs[index] != in)
        ++index;
    return index;
}

// The entry of the lowest slot whose pad has been removed, or the end when every place a pad
// took is held. Refused devices hold no place.
std::map<std::uint32_t, PadBinding>::iterator lowestFreePlace() {
    auto lowest = padBindings.end();
    for (auto it = padBindings.begin(); it != padBindings.end(); ++it) {
        if (it->second.input && !attached(it->first) &&
            (lowest == padBindings.end() ||
             indexOf(it->second.input) < indexOf(lowest->second.input)))
            lowest = it;
    }
    return lowest;
}

// A stick value that turns the player; NaN does not.
bool turns(float stick) {
    return stick <= -kDeadZone || stick >= kDeadZone;
}

// A button coming up, in every state and whether the player is alive or not.
void releaseButton(Input* in, std::uint32_t button) {
    if (button == kThrustButton) {
        in->player->stopThrust();
        in->thrustHeld = false;
    } else if (button == kShootButton) {
        in->shootHeld = false;
    }
}

// The stick back in the dead zone: no turn, and a held turn key of the same Input stops turning
// too.
void centreStick(Input* in) {
    in->setSpin(0);
    in->turnLeft = false;
    in->turnRight = false;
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

    // A pad that comes back, or another in its place, drives the slot a removed pad left, so a
    // wireless pad that drops out now and then stays its player's and makes no new ship. The
    // entry moves to the new device, which keeps one entry per place for the count below.
    const auto place = lowestFreePlace();
    if (place != padBindings.end()) {
        Input* in = place->second.input;
        padBindings.erase(place);
        padBindings[device->device_id] = PadBinding{in};
        return true;
    }

    const std::size_t n = padBindings.size();
    if (n < 2) {
        // The first two gamepads join the keyboard players.
        padBindings[device->device_id] = PadBinding{playerInputs[n]};
    } else if (n < kMaxPlayers) {
        playerInputs[n] = new Input(world->createPlayer());
        padBindings[device->device_id] = PadBinding{playerInputs[n]};
    } else {
        fw::debugConsole() << "Only up to 4 players are supported!" << std::endl;
    }
    return true;
}

// An unplugged pad sends no releases of its own, so what it held is let go here, as its buttons
// coming up and its stick returning to the centre would: otherwise its thrust or turn stays held
// until a key of the same slot lets go, and for good on slots 3 and 4. Only what this device held
// is released; its entry, its Input and that Input's player stay, the entry as the place the
// next pad to attach takes.
bool onPadRemoved(void*, const char*, void* event_data, void*) {
    auto* device = static_cast<GamepadDevice*>(event_data);
    PadBinding& binding = bindingOf(device);
    Input* in = binding.input;
    if (!in)
        return true;
    for (std::uint32_t button = 0; button < device->num_buttons; ++button) {
        if (device->button_states[button])
            releaseButton(in, button);
    }
    if (binding.stickOut) {
        binding.stickOut = false;
        centreStick(in);
    }
    return true;
}

bool onPadButtonDown(void*, const char*, void* event_data, void*) {
    auto* e = static_cast<GamepadButtonEvent*>(event_data);
    Input* in = bindingOf(e->device).input;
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
    Input* in = bindingOf(e->device).input;
    if (!in)
        return true;
    releaseButton(in, e->button_id);
    return true;
}

bool onPadAxisMoved(void*, const char*, void* event_data, void*) {
    auto* e = static_cast<GamepadAxisEvent*>(event_data);
    PadBinding& binding = bindingOf(e->device);
    Input* in = binding.input;
    if (!in || e->axis_id != kTurnAxis)
        return true;
    const float v = e->value;
    if (turns(v)) {
        in->setSpin(-kTurnRate * v);
        binding.stickOut = true;
    } else if (binding.stickOut) {
        binding.stickOut = false;
        // Only a stick coming back stops the turn. A stick at rest still reports a few units
        // either way inside the dead zone, and those must not take the turn from the keyboard
        // player of the same slot. A value that is not a number counts as inside.
        centreStick(in);
    }
    return true;
}

} // namespace vor
