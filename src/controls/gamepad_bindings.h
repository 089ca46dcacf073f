// gamepad_bindings.h -- which gamepad drives which Input, and the gamepad event callbacks.
#pragma once

#include <cstdint>
#include <map>

namespace vor {

class Input;

// Device id to the Input it drives. Entries are never removed: a device unplugged and plugged in
// again is a new device and is bound by the count of entries like any other.
extern std::map<std::uint32_t, Input*> padInputs;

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
