// gamepad_bindings.h -- which gamepad drives which Input, and the gamepad event callbacks.
#pragma once

#include <cstdint>
#include <map>

namespace vor {

class Input;

// What the bindings hold for one device.
struct PadBinding {
    Input* input = nullptr; // the Input it drives; null for a refused device
    // Its turning stick was last reported outside the dead zone: only a stick coming back from
    // there stops the turn.
    bool stickOut = false;
};

// Device id to its binding, one entry for each slot a pad has taken. A removed device keeps its
// entry as the free place of its slot; a pad that attaches takes the lowest free place (the
// entry moves to the new device id), and only with none free is it bound by the count of
// entries: slots 1 and 2, then new players 3 and 4, then refused. A refused device's entry, if it
// has one, holds no Input. Everything the bindings keep between events is here.
extern std::map<std::uint32_t, PadBinding> padBindings;

// Registers the attach and removal callbacks and runs the first detection, so gamepads present
// at start attach before the first frame. Needs both keyboard Inputs to exist.
void startGamepads();

bool onPadAttached(void* sender, const char* event_id, void* event_data, void* context);
// Lets go of what the device held, as its releases would; the binding stays.
bool onPadRemoved(void* sender, const char* event_id, void* event_data, void* context);
bool onPadButtonDown(void* sender, const char* event_id, void* event_data, void* context);
bool onPadButtonUp(void* sender, const char* event_id, void* event_data, void* context);
bool onPadAxisMoved(void* sender, const char* event_id, void* event_data, void* context);

} // namespace vor
