// gamepad_device.cpp -- gamepad detection and polling, and the events of each device.
#include "gamepad/gamepad_device.h"

#include "platform/process/perf_counter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vor {

// --- The layer's state

GamepadDevice** pad_devices = nullptr;
uint32_t pad_device_count = 0;
uint32_t next_device_id = 0;
bool pads_initialised = false;
int64_t qpc_frequency = 0;

namespace {

// --- Reads, timestamps and axis ranges

// The joystick interface knows six axes and 32 button bits. Far larger counts can only come from
// a broken driver or a corrupt script; such a joystick is passed over rather than given arrays of
// gigabytes.
const uint32_t MAX_PLAUSIBLE_AXES = 64;
const uint32_t MAX_PLAUSIBLE_BUTTONS = 1024;

fw::JOYINFOEX read_request() {
    fw::JOYINFOEX info;
    memset(&info, 0, sizeof(info));
    info.dwSize = sizeof(fw::JOYINFOEX);
    info.dwFlags = fw::JOY_RETURNALL;
    return info;
}

// Seconds since the counter's origin, read anew for each event.
double event_timestamp() {
    if (qpc_frequency == 0)
        fw::QueryPerformanceFrequency(&qpc_frequency);
    int64_t count = 0;
    fw::QueryPerformanceCounter(&count);
    return (double)count / (double)qpc_frequency;
}

// X and Y always have a range; each present one of Z, R, U, V adds one.
int32_t axis_range_count(const GamepadBackend* backend) {
    int32_t count = 2;
    const int32_t optional[] = {backend->z_axis, backend->r_axis, backend->u_axis, backend->v_axis};
    for (int32_t index : optional) {
        if (index >= 0)
            count++;
    }
    return count;
}

// The axis indices follow from the capability bits alone.
void assign_axis_indices(GamepadBackend* backend, uint32_t caps) {
    int32_t next = 2;
    backend->x_axis = 0;
    backend->y_axis = 1;
    backend->z_axis = (caps & fw::JOYCAPS_HASZ) ? next++ : -1;
    backend->r_axis = (caps & fw::JOYCAPS_HASR) ? next++ : -1;
    backend->u_axis = (caps & fw::JOYCAPS_HASU) ? next++ : -1;
    backend->v_axis = (caps & fw::JOYCAPS_HASV) ? next++ : -1;
    backend->pov_x_axis = (caps & fw::JOYCAPS_HASPOV) ? next : -1;
    backend->pov_y_axis = (caps & fw::JOYCAPS_HASPOV) ? next + 1 : -1;
}

void fill_axis_ranges(GamepadBackend* backend, const fw::JOYCAPSW* caps) {
    GamepadAxisRange* ranges = backend->axis_ranges;
    ranges[backend->x_axis] = {caps->wXmin, caps->wXmax};
    ranges[backend->y_axis] = {caps->wYmin, caps->wYmax};
    if (backend->z_axis >= 0)
        ranges[backend->z_axis] = {caps->wZmin, caps->wZmax};
    if (backend->r_axis >= 0)
        ranges[backend->r_axis] = {caps->wRmin, caps->wRmax};
    if (backend->u_axis >= 0)
        ranges[backend->u_axis] = {caps->wUmin, caps->wUmax};
    if (backend->v_axis >= 0)
        ranges[backend->v_axis] = {caps->wVmin, caps->wVmax};
}

// --- Making and freeing a device

// "<name> (joystick <id>)"; letters outside ASCII become '?', as nothing reads them.
char* make_description(const fw::JOYCAPSW* caps, uint32_t joy_id) {
    // One char for each UTF-16 unit of szPname, whose last unit is kept for the terminating zero
    // even where a driver fills it.
    constexpr size_t NAME_UNITS = sizeof(fw::JOYCAPSW::szPname) / sizeof(char16_t);
    char name[NAME_UNITS];
    size_t length = 0;
    while (length < NAME_UNITS - 1 && caps->szPname[length] != 0) {
        const char16_t unit = caps->szPname[length];
        name[length] = (unit >= 0x20 && unit < 0x7F) ? (char)unit : '?';
        length++;
    }
    name[length] = 0;
    const int size = snprintf(nullptr, 0, "%s (joystick %u)", name, joy_id) + 1;
    char* description = (char*)malloc((size_t)size);
    if (description)
        snprintf(description, (size_t)size, "%s (joystick %u)", name, joy_id);
    return description;
}

// Frees everything a device owns and the device. Accepts a partly built one.
void free_device(GamepadDevice* device) {
    if (device->event_dispatcher) {
        device->event_dispatcher->dispose(device->event_dispatcher);
        free(device->event_dispatcher);
    }
    if (device->backend)
        free(device->backend->axis_ranges);
    free(device->backend);
    free(device->description);
    free(device->axis_states);
    free(device->button_states);
    free(device);
}

// A complete device for the joystick, with no device_id yet; null when the capabilities are
// implausible or memory runs out.
GamepadDevice* create_device(uint32_t joy_id, const fw::JOYINFOEX* info, const fw::JOYCAPSW* caps) {
    if (caps->wNumAxes > MAX_PLAUSIBLE_AXES || caps->wNumButtons > MAX_PLAUSIBLE_BUTTONS)
        return nullptr;
    GamepadDevice* device = (GamepadDevice*)calloc(1, sizeof(GamepadDevice));
    if (!device)
        return nullptr;
    device->description = make_description(caps, joy_id);
    device->vendor_id = caps->wMid;
    device->product_id = caps->wPid;
    device->num_axes = (int32_t)caps->wNumAxes + ((caps->wCaps & fw::JOYCAPS_HASPOV) ? 2 : 0);
    device->num_buttons = caps->wNumButtons;
    // At least one entry each, so that an empty array is not mistaken for a failed allocation.
    device->axis_states =
        (float*)calloc(device->num_axes > 0 ? (size_t)device->num_axes : 1, sizeof(float));
    device->button_states =
        (bool*)calloc(device->num_buttons > 0 ? device->num_buttons : 1, sizeof(bool));
    device->event_dispatcher = dispatcher_create(device);
    device->backend = (GamepadBackend*)calloc(1, sizeof(GamepadBackend));
    if (!device->description || !device->axis_states || !device->button_states ||
        !device->event_dispatcher || !device->backend) {
        free_device(device);
        return nullptr;
    }
    GamepadBackend* backend = device->backend;
    backend->joy_id = joy_id;
    backend->last_info = *info;
    assign_axis_indices(backend, caps->wCaps);
    backend->axis_ranges =
        (GamepadAxisRange*)malloc((size_t)axis_range_count(backend) * sizeof(GamepadAxisRange));
    if (!backend->axis_ranges) {
        free_device(device);
        return nullptr;
    }
    fill_axis_ranges(backend, caps);
    return device;
}

// --- The device list and its events

bool is_known_joystick(uint32_t joy_id) {
    for (uint32_t i = 0; i < pad_device_count; i++) {
        if (pad_devices[i]->backend->joy_id == joy_id)
            return true;
    }
    return false;
}

void dispatch_global(const char* event_id, GamepadDevice* device) {
    GamepadDispatcher* dispatcher = global_dispatcher();
    if (dispatcher)
        dispatcher->dispatch_event(dispatcher, event_id, device);
}

void dispatch_axis(GamepadDevice* device, int32_t axis_index, float value) {
    device->axis_states[axis_index] = value;
    GamepadAxisEvent event;
    event.device = device;
    event.timestamp = event_timestamp();
    event.axis_id = (uint32_t)axis_index;
    event.value = value;
    GamepadDispatcher* dispatcher = device->event_dispatcher;
    dispatcher->dispatch_event(dispatcher, GAMEPAD_EVENT_AXIS_MOVED, &event);
}

void remove_device(uint32_t index) {
    GamepadDevice* device = pad_devices[index];
    // The listeners get the device while it and its dispatcher are still whole.
    dispatch_global(GAMEPAD_EVENT_DEVICE_REMOVED, device);
    free_device(device);
    pad_device_count--;
    memmove(&pad_devices[index], &pad_devices[index + 1],
            (size_t)(pad_device_count - index) * sizeof(GamepadDevice*));
}

void report_changes(GamepadDevice* device, const fw::JOYINFOEX* info) {
    GamepadBackend* backend = device->backend;
    const fw::JOYINFOEX* old = &backend->last_info;
    const uint32_t old_positions[] = {old->dwXpos, old->dwYpos, old->dwZpos,
                                      old->dwRpos, old->dwUpos, old->dwVpos};
    const uint32_t new_positions[] = {info->dwXpos, info->dwYpos, info->dwZpos,
                                      info->dwRpos, info->dwUpos, info->dwVpos};
    const int32_t indices[] = {backend->x_axis, backend->y_axis, backend->z_axis,
                               backend->r_axis, backend->u_axis, backend->v_axis};
    for (int i = 0; i < 6; i++) {
        if (new_positions[i] != old_positions[i])
            pad_axis_changed(indices[i], device, new_positions[i]);
    }
    if (info->dwPOV != old->dwPOV)
        pad_pov_changed(device, old->dwPOV, info->dwPOV);
    if (info->dwButtons != old->dwButtons)
        pad_buttons_changed(old->dwButtons, device, info->dwButtons);
    backend->last_info = *info;
}

} // namespace

// --- Detection and polling

void pads_detect() {
    if (!pads_initialised)
        return;
    const uint32_t count = fw::joyGetNumDevs();
    for (uint32_t joy_id = 0; joy_id < count; joy_id++) {
        fw::JOYINFOEX info = read_request();
        if (fw::joyGetPosEx(joy_id, &info) != fw::JOYERR_NOERROR)
            continue;
        fw::JOYCAPSW caps;
        if (fw::joyGetDevCapsW(joy_id, &caps, sizeof(caps)) != fw::JOYERR_NOERROR)
            continue;
        if (is_known_joystick(joy_id))
            continue;
        // Any failure below leaves the joystick for the next detection to try again.
        GamepadDevice* device = create_device(joy_id, &info, &caps);
        if (!device)
            continue;
        GamepadDevice** grown = (GamepadDevice**)realloc(
            pad_devices, (size_t)(pad_device_count + 1) * sizeof(GamepadDevice*));
        if (!grown) {
            free_device(device);
            continue;
        }
        pad_devices = grown;
        device->device_id = next_device_id++;
        pad_devices[pad_device_count++] = device;
        dispatch_global(GAMEPAD_EVENT_DEVICE_ATTACHED, device);
    }
}

void pads_poll() {
    if (!pads_initialised)
        return;
    uint32_t index = 0;
    while (index < pad_device_count) {
        GamepadDevice* device = pad_devices[index];
        fw::JOYINFOEX info = read_request();
        const fw::JoyResult result = fw::joyGetPosEx(device->backend->joy_id, &info);
        if (result == fw::JOYERR_UNPLUGGED) {
            // The next device moves into this slot and is polled next, in this same call.
            remove_device(index);
            continue;
        }
        // Another failure keeps the device and its last read for the next poll.
        if (result == fw::JOYERR_NOERROR)
            report_changes(device, &info);
        index++;
    }
}

// --- What a read changed, as events

void pad_axis_changed(int32_t axis_index, GamepadDevice* device, uint32_t raw_position) {
    if (axis_index < 0 || axis_index >= device->num_axes)
        return;
    // Only the axes X to V have ranges; a POV part's index does not reach here from a poll.
    if (axis_index >= axis_range_count(device->backend))
        return;
    const GamepadAxisRange range = device->backend->axis_ranges[axis_index];
    // Unsigned on purpose: a position below the minimum wraps to a large value, as it always has.
    const uint32_t offset = raw_position - range.min;
    const uint32_t span = range.max - range.min;
    // An empty range would divide by zero; the bindings turn axis values into turning speeds, so
    // the value must stay finite.
    const double value = span == 0 ? 0.0 : (double)offset / (double)span * 2.0 - 1.0;
    dispatch_axis(device, axis_index, (float)value);
}

void pad_buttons_changed(uint32_t old_buttons, GamepadDevice* device, uint32_t new_buttons) {
    for (uint32_t button = 0; button < device->num_buttons; button++) {
        // Buttons past the 32 bits of the word follow the bit they share, modulo 32.
        const uint32_t bit = 1u << (button % 32);
        if (((old_buttons ^ new_buttons) & bit) == 0)
            continue;
        const bool down = (new_buttons & bit) != 0;
        device->button_states[button] = down;
        GamepadButtonEvent event;
        event.device = device;
        event.timestamp = event_timestamp();
        event.button_id = button;
        event.down = down;
        GamepadDispatcher* dispatcher = device->event_dispatcher;
        dispatcher->dispatch_event(
            dispatcher, down ? GAMEPAD_EVENT_BUTTON_DOWN : GAMEPAD_EVENT_BUTTON_UP, &event);
    }
}

void pov_to_axes(uint32_t pov, int32_t* horizontal, int32_t* vertical) {
    if (pov == fw::JOY_POVCENTERED) {
        *horizontal = 0;
        *vertical = 0;
        return;
    }
    if (pov == fw::JOY_POVFORWARD || pov == fw::JOY_POVBACKWARD)
        *horizontal = 0;
    else
        *horizontal = pov < fw::JOY_POVBACKWARD ? 1 : -1;
    if (pov == fw::JOY_POVRIGHT || pov == fw::JOY_POVLEFT)
        *vertical = 0;
    else
        *vertical = (pov > fw::JOY_POVRIGHT && pov < fw::JOY_POVLEFT) ? 1 : -1;
}

void pad_pov_changed(GamepadDevice* device, uint32_t old_pov, uint32_t new_pov) {
    const GamepadBackend* backend = device->backend;
    if (backend->pov_x_axis == -1 || backend->pov_y_axis == -1)
        return;
    int32_t old_x, old_y, new_x, new_y;
    pov_to_axes(old_pov, &old_x, &old_y);
    pov_to_axes(new_pov, &new_x, &new_y);
    if (new_x != old_x && backend->pov_x_axis < device->num_axes)
        dispatch_axis(device, backend->pov_x_axis, (float)new_x);
    if (new_y != old_y && backend->pov_y_axis < device->num_axes)
        dispatch_axis(device, backend->pov_y_axis, (float)new_y);
}

} // namespace vor
