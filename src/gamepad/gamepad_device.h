// gamepad_device.h -- gamepads over the polled joystick interface: detection, polling and the
// events they dispatch.
#pragma once

#include "gamepad/gamepad_dispatcher.h"
#include "platform/joystick/joystick.h"

#include <cstdint>

namespace vor {

// Event ids. Attach and removal go to global_dispatcher() with the GamepadDevice as event data
// (on removal still complete, and freed as soon as the dispatch returns); buttons and axes go to
// the device's own event_dispatcher with a GamepadButtonEvent or a GamepadAxisEvent, valid only
// during the dispatch.
inline constexpr const char* GAMEPAD_EVENT_DEVICE_ATTACHED = "GAMEPAD_EVENT_DEVICE_ATTACHED";
inline constexpr const char* GAMEPAD_EVENT_DEVICE_REMOVED = "GAMEPAD_EVENT_DEVICE_REMOVED";
inline constexpr const char* GAMEPAD_EVENT_BUTTON_DOWN = "GAMEPAD_EVENT_BUTTON_DOWN";
inline constexpr const char* GAMEPAD_EVENT_BUTTON_UP = "GAMEPAD_EVENT_BUTTON_UP";
inline constexpr const char* GAMEPAD_EVENT_AXIS_MOVED = "GAMEPAD_EVENT_AXIS_MOVED";

struct GamepadDevice;

struct GamepadButtonEvent {
    GamepadDevice* device;
    double timestamp;   // seconds since the counter's origin
    uint32_t button_id; // the bit number in dwButtons (modulo 32)
    bool down;
};

struct GamepadAxisEvent {
    GamepadDevice* device;
    double timestamp; // seconds since the counter's origin
    uint32_t axis_id; // axis index, see GamepadBackend
    float value;      // -1 at the range's minimum, +1 at its maximum; a POV part is -1, 0 or +1
};

struct GamepadAxisRange {
    uint32_t min;
    uint32_t max;
};

// The joystick-interface side of a device. Axis indices: X 0, Y 1, then each of Z, R, U, V that
// wCaps has takes the next number (an absent one is -1), then the POV hat's horizontal and
// vertical parts when wCaps has JOYCAPS_HASPOV (else -1).
struct GamepadBackend {
    uint32_t joy_id;
    fw::JOYINFOEX last_info; // the last successful read
    int32_t x_axis;
    int32_t y_axis;
    int32_t z_axis;
    int32_t r_axis;
    int32_t u_axis;
    int32_t v_axis;
    int32_t pov_x_axis;
    int32_t pov_y_axis;
    GamepadAxisRange* axis_ranges; // X, Y and each present one of Z, R, U, V, by axis index
};

struct GamepadDevice {
    uint32_t device_id; // never reused: a re-plugged joystick gets a new one
    char* description;
    int32_t vendor_id;
    int32_t product_id;
    int32_t num_axes; // wNumAxes, plus 2 with a POV hat; indices at or above it are dropped
    uint32_t num_buttons;
    float* axis_states;  // num_axes entries: the last value reported for each axis index
    bool* button_states; // num_buttons entries: the last state reported for each button
    GamepadDispatcher* event_dispatcher; // owner is this device
    GamepadBackend* backend;
};

// The layer's process-wide state, never freed.
extern GamepadDevice** pad_devices; // attached devices, in the order of attachment
extern uint32_t pad_device_count;
extern uint32_t next_device_id;
// Detection and polling do nothing until the gamepad start-up sets this.
extern bool pads_initialised;
extern int64_t qpc_frequency; // counter ticks per second, 0 until the first time stamp

// Attaches the joysticks that are connected and not yet known; each is announced with
// GAMEPAD_EVENT_DEVICE_ATTACHED, with no button or axis events for what it already shows.
void pads_detect();
// Reads every attached device: an unplugged one is announced with GAMEPAD_EVENT_DEVICE_REMOVED
// and freed; for the others each change since the previous read is dispatched (axes X to V, then
// the POV hat, then the buttons, lowest first).
void pads_poll();

// The steps of a poll, for the layer and its tests.
void pad_axis_changed(int32_t axis_index, GamepadDevice* device, uint32_t raw_position);
void pad_buttons_changed(uint32_t old_buttons, GamepadDevice* device, uint32_t new_buttons);
// A POV angle (hundredths of a degree, JOY_POVCENTERED for none) as -1, 0 or +1 parts: right and
// back are +1.
void pov_to_axes(uint32_t pov, int32_t* horizontal, int32_t* vertical);
void pad_pov_changed(GamepadDevice* device, uint32_t old_pov, uint32_t new_pov);

} // namespace vor
