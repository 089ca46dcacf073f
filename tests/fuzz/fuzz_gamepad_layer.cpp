// fuzz_gamepad_layer.cpp -- the gamepad device layer played from fuzz bytes: joysticks plugged
// with any capabilities, read, failing and unplugged on the scripted backend between detections
// and polls, with the gamepad bindings' callbacks and a checking listener on every dispatcher.
//
// The checker sees every answer the layer gets from the joystick calls and works out from them
// alone which events must follow, in which order and with which values; every event is matched
// against that, and the layer's state is compared with the checker's after every operation.
//
// The bindings run in the branch that needs no World: the device map is kept full with four
// placeholder entries, so every gamepad is refused ("Only up to 4 players are supported!") and
// their button and axis callbacks find no Input. What the bound branch does to players is covered
// by the bindings' unit tests, which have a World.
//
// Input: one byte of flags (bit 0: the checker listens before the bindings; bit 1: the removal
// listener unsubscribes from the device it is told about; bit 2: listeners under near-miss ids
// that must never be called; bit 3: the attach listener re-registers itself while called), then
// operations (first byte: which; see play()) until the input ends.
#include "controls/gamepad_bindings.h"
#include "fuzz/fuzz_input.h"
#include "gamepad/gamepad_device.h"
#include "platform/joystick/joystick_scripted.h"
#include "platform/process/console.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fw::JOYCAPSW;
using fw::JOYINFOEX;
using fw::JoyResult;
using vor::GamepadDevice;
using vor::GamepadDispatcher;

// Joystick ids the script plugs and offers; ids up to two past the offered ones are also asked
// for, to hit the interface's bad-id answer.
constexpr unsigned kJoyIds = 20;
// Detection must attach a joystick up to these counts; above them the layer may refuse it as
// implausible.
constexpr std::uint32_t kSureAxes = 16;
// Counts up to these make a joystick's attach required; above either one, detection may refuse it
// without failing a check.
constexpr std::uint32_t kSureButtons = 128;

// The bindings print this line once for every device they refuse; finish() expects exactly one per
// attach.
const char* const kRefusal = "Only up to 4 players are supported!\n";
// Keys of the placeholder entries that keep the bindings' map full; far above any device id a
// run hands out.
constexpr std::uint32_t kPlaceholderKey = 0xFFFFFFF0u;

// Events the layer dispatches, by their place in the checker's queue.
struct Expected {
    // Removed events come from the global dispatcher; the others come from the device's own
    // dispatcher.
    enum Kind { Removed, Axis, ButtonDown, ButtonUp } kind;
    GamepadDevice* device;
    std::uint32_t index;
    float value; // NaN where the layer may choose, within [-1, 1]
};

// The checker's picture of one attached device.
struct Pad {
    GamepadDevice* device;
    std::uint32_t deviceId;
    std::uint32_t joyId;
    JOYCAPSW caps;
    JOYINFOEX last;
    std::int32_t axisIndex[6]; // X, Y, Z, R, U, V
    std::int32_t povX, povY;
    std::int32_t numAxes;
    std::vector<float> axes; // NaN where the layer chose the value
    std::vector<bool> buttons;
    // Whether the checker's own button listeners are currently registered on the device; button
    // events are expected only while this is true.
    bool hearsButtons = true;
    bool hearsAxes = true;
};

// A joystick attach the checker saw coming in detection.
struct PendingAttach {
    std::uint32_t joyId;
    JOYCAPSW caps;
    JOYINFOEX read;
    // True when the counts are within kSureAxes and kSureButtons, so the attach must happen before
    // the next read or the end of detection.
    bool required;
    // Set by the attach callback; a second attach of the same pending joystick fails.
    bool seen = false;
};

// Detect and Poll say which layer call is running, so backend answers and events can be checked
// against the right expectations.
enum class Phase { Outside, Detect, Poll };

std::string hex(std::uint32_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

// The axis index of each of X to V and of the hat, from the capability bits alone.
void axisIndices(std::uint32_t capBits, std::int32_t* axes, std::int32_t* povX,
                 std::int32_t* povY) {
    // X and Y always take indices 0 and 1; Z, R, U and V take the next free index only when their
    // capability bit is set, and the hat takes two indices after them. Caps with only Z and a hat
    // give Z 2, R, U and V -1, hat 3 and 4.
    std::int32_t next = 2;
    axes[0] = 0;
    axes[1] = 1;
    const std::uint32_t bits[] = {fw::JOYCAPS_HASZ, fw::JOYCAPS_HASR, fw::JOYCAPS_HASU,
                                  fw::JOYCAPS_HASV};
    for (int k = 0; k < 4; ++k)
        axes[k + 2] = (capBits & bits[k]) ? next++ : -1;
    const bool pov = (capBits & fw::JOYCAPS_HASPOV) != 0;
    *povX = pov ? next : -1;
    *povY = pov ? next + 1 : -1;
}

void rangeOf(const JOYCAPSW& caps, int axis, std::uint32_t* min, std::uint32_t* max) {
    const std::uint32_t mins[] = {caps.wXmin, caps.wYmin, caps.wZmin,
                                  caps.wRmin, caps.wUmin, caps.wVmin};
    const std::uint32_t maxs[] = {caps.wXmax, caps.wYmax, caps.wZmax,
                                  caps.wRmax, caps.wUmax, caps.wVmax};
    *min = mins[axis];
    *max = maxs[axis];
}

// Unsigned on purpose, as the interface's positions are: below the minimum wraps to large.
float axisValue(std::uint32_t raw, std::uint32_t min, std::uint32_t max) {
    // The difference wraps when max is below min or raw is below min: raw 5 with range [10, 20]
    // gives 2^32 - 5 over 10, a value far above 1. A span of zero gives NaN, which the checker
    // reads as a value the layer may choose.
    const std::uint32_t span = max - min;
    if (span == 0)
        return std::nanf("");
    return static_cast<float>(static_cast<double>(raw - min) / static_cast<double>(span) * 2.0 -
                              1.0);
}

// The hat position is in hundredths of a degree: 4500 gives horizontal 1 (below 18000 and not 0)
// and vertical -1 (not between 9000 and 27000), while 0 and 18000 leave horizontal at 0.
void hatParts(std::uint32_t pov, std::int32_t* horizontal, std::int32_t* vertical) {
    if (pov == fw::JOY_POVCENTERED) {
        *horizontal = *vertical = 0;
        return;
    }
    *horizontal = (pov == 0 || pov == 18000) ? 0 : (pov < 18000 ? 1 : -1);
    *vertical = (pov == 9000 || pov == 27000) ? 0 : ((pov > 9000 && pov < 27000) ? 1 : -1);
}

// Bitwise comparison, so 0.0f and -0.0f count as different and every value, NaN included, equals
// its own bits.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Only the positions, hat and buttons count; other fields of the read are not compared.
bool sameRead(const JOYINFOEX& a, const JOYINFOEX& b) {
    return a.dwXpos == b.dwXpos && a.dwYpos == b.dwYpos && a.dwZpos == b.dwZpos &&
           a.dwRpos == b.dwRpos && a.dwUpos == b.dwUpos && a.dwVpos == b.dwVpos &&
           a.dwPOV == b.dwPOV && a.dwButtons == b.dwButtons;
}

// Matches the id by content and the callback and context by identity, as a registration would be
// recorded.
bool hasListener(const GamepadDispatcher* d, const char* id, vor::GamepadEventCallback cb,
                 void* context) {
    for (std::int32_t i = 0; i < d->listener_count; ++i) {
        const vor::GamepadListener& l = d->listeners[i];
        if (l.callback == cb && l.context == context && std::strcmp(l.event_id, id) == 0)
            return true;
    }
    return false;
}

class Checker;
Checker* checker = nullptr;
// Device ids handed out by all inputs so far: the next input's first device gets this one.
std::uint32_t idsHandedOut = 0;

bool onAttached(void* sender, const char* id, void* data, void* context);
bool onRemoved(void* sender, const char* id, void* data, void* context);
bool onAxis(void* sender, const char* id, void* data, void* context);
bool onButtonDown(void* sender, const char* id, void* data, void* context);
bool onButtonUp(void* sender, const char* id, void* data, void* context);
bool onDecoy(void*, const char* id, void*, void*) {
    fuzz::fail(__FILE__, __LINE__, "no listener of a near-miss id is called",
               std::string("called for \"") + id + "\"");
}

// Hands the checker every answer the layer gets, as the layer gets it.
class WatchedBackend : public fw::ScriptedJoystickBackend {
public:
    // The scripted backend offers kJoyIds joystick ids; every override passes the base class's
    // answer to the checker before returning it.
    WatchedBackend() : ScriptedJoystickBackend(kJoyIds) {}
    unsigned int joyGetNumDevs() override;
    JoyResult joyGetPosEx(unsigned int joyId, JOYINFOEX* info) override;
    JoyResult joyGetDevCapsW(unsigned int joyId, JOYCAPSW* caps) override;
};

class Checker {
public:
    Checker(fuzz::ByteReader& in, WatchedBackend& joysticks, std::stringbuf& console)
        : in_(in), joysticks_(joysticks), console_(console) {}

    // The flags byte is read before anything else, then the start-up runs, then each step is
    // followed by a full state check until the input ends.
    void run() {
        const std::uint8_t flags = in_.byte();
        listenFirst_ = (flags & 1) != 0;
        unsubscribeOnRemoval_ = (flags & 2) != 0;
        decoys_ = (flags & 4) != 0;
        reRegister_ = (flags & 8) != 0;
        start();
        while (!in_.empty()) {
            step();
            checkState();
        }
        finish();
    }

    // --- What the backend answers.

    void numDevs(unsigned int n) {
        // Recorded only during detection, where it must be asked once and before any read; polling
        // may ask freely.
        if (phase_ == Phase::Detect) {
            FUZZ_CHECK(!offered_, "detection asked for the number of ids twice");
            offered_ = n;
        }
    }

    // Each detection read first settles the previous id's attach, then must be for the next id in
    // order from 0 and below the offered count; only a successful read can lead to a capabilities
    // query.
    void posEx(unsigned int joyId, JoyResult result, const JOYINFOEX& read) {
        if (phase_ == Phase::Detect) {
            resolvePending();
            FUZZ_CHECK(offered_.has_value(), "a read before the number of ids was asked");
            FUZZ_CHECK(joyId == nextScanned_ && joyId < *offered_,
                       "detection read id " + std::to_string(joyId) + " where " +
                           std::to_string(nextScanned_) + " of " + std::to_string(*offered_) +
                           " was due");
            ++nextScanned_;
            goodRead_ =
                result == fw::JOYERR_NOERROR ? std::optional<JOYINFOEX>(read) : std::nullopt;
            return;
        }
        FUZZ_CHECK(phase_ == Phase::Poll, "a joystick read outside detection and polling");
        // During polling a read for the next pad may come only after every event of the previous
        // pad was dispatched.
        FUZZ_CHECK(expected_.empty(), "the previous device's events were not all dispatched");
        FUZZ_CHECK(cursor_ < pads_.size(), "polling read more devices than are attached");
        Pad& pad = pads_[cursor_];
        FUZZ_CHECK(pad.joyId == joyId, "polling read joystick " + std::to_string(joyId) +
                                           " where " + std::to_string(pad.joyId) + " was due");
        // The cursor stays put, since removed() erases this pad and the next one takes its place.
        if (result == fw::JOYERR_UNPLUGGED) {
            // The pad leaves the picture when its removal is announced; the next one moves up.
            expected_.push_back({Expected::Removed, pad.device, 0, 0});
            return;
        }
        // An error other than unplugged expects no events and leaves the pad attached; polling
        // moves on to the next pad.
        if (result == fw::JOYERR_NOERROR)
            expectChanges(pad, read);
        ++cursor_;
    }

    // A capabilities query must directly follow a good read of the same id; a failed query or an
    // already attached joystick sets up no attach.
    void devCaps(unsigned int joyId, JoyResult result, const JOYCAPSW& caps) {
        FUZZ_CHECK(phase_ == Phase::Detect, "capabilities asked outside detection");
        FUZZ_CHECK(goodRead_.has_value() && joyId + 1 == nextScanned_,
                   "capabilities asked without a good read of the same id just before");
        if (result != fw::JOYERR_NOERROR || padOfJoystick(joyId))
            return;
        pending_ = PendingAttach{joyId, caps, *goodRead_,
                                 caps.wNumAxes <= kSureAxes && caps.wNumButtons <= kSureButtons};
    }

    // --- What the listeners are told.

    void attached(void* sender, const char* id, GamepadDevice* device) {
        // Attach must come from the global dispatcher during detection, for the joystick just
        // described, with the next device id in sequence.
        FUZZ_CHECK(sender == nullptr, "attach sent by a device");
        FUZZ_CHECK(std::strcmp(id, vor::GAMEPAD_EVENT_DEVICE_ATTACHED) == 0, id);
        FUZZ_CHECK(phase_ == Phase::Detect, "attach outside detection");
        FUZZ_CHECK(pending_ && !pending_->seen, "attach of a joystick that was not due");
        pending_->seen = true;
        FUZZ_CHECK(device->backend != nullptr && device->backend->joy_id == pending_->joyId,
                   "attach of the wrong joystick");
        FUZZ_CHECK(device->device_id == nextDeviceId_,
                   "device id " + std::to_string(device->device_id) + " where " +
                       std::to_string(nextDeviceId_) + " was due (ids are never reused)");
        FUZZ_CHECK(vor::next_device_id == nextDeviceId_ + 1, "next_device_id not advanced");
        ++nextDeviceId_;
        FUZZ_CHECK(vor::pad_device_count == pads_.size() + 1 &&
                       vor::pad_devices[vor::pad_device_count - 1] == device,
                   "the attached device is not stored last");
        FUZZ_CHECK(device->event_dispatcher != nullptr && device->event_dispatcher->owner == device,
                   "the device's dispatcher is not its own");
        FUZZ_CHECK(device->description != nullptr, "no description");

        Pad pad;
        pad.device = device;
        pad.deviceId = device->device_id;
        pad.joyId = pending_->joyId;
        pad.caps = pending_->caps;
        pad.last = pending_->read;
        axisIndices(pad.caps.wCaps, pad.axisIndex, &pad.povX, &pad.povY);
        const bool pov = (pad.caps.wCaps & fw::JOYCAPS_HASPOV) != 0;
        // Axes from the capabilities plus two for a hat: wNumAxes 3 with a hat gives 5.
        pad.numAxes = static_cast<std::int32_t>(pad.caps.wNumAxes) + (pov ? 2 : 0);
        // A huge wNumAxes turns negative when cast to int32, so the axis list is clamped to empty
        // in that case.
        pad.axes.assign(static_cast<std::size_t>(pad.numAxes > 0 ? pad.numAxes : 0), 0.0f);
        pad.buttons.assign(pad.caps.wNumButtons, false);
        // Compared with the layer's device before the pad joins the picture, while the read from
        // detection is still its last one.
        checkBuilt(pad);
        pads_.push_back(pad);
        ++attaches_;

        // As the bindings do: subscribe from inside the attach event, with the device as context.
        GamepadDispatcher* own = device->event_dispatcher;
        // The device itself is the context, which checkSource later requires of every device
        // event.
        own->register_listener(own, vor::GAMEPAD_EVENT_BUTTON_DOWN, onButtonDown, device);
        own->register_listener(own, vor::GAMEPAD_EVENT_BUTTON_UP, onButtonUp, device);
        own->register_listener(own, vor::GAMEPAD_EVENT_AXIS_MOVED, onAxis, device);
        if (decoys_) {
            for (const char* near : {"GAMEPAD_EVENT_AXIS", "gamepad_event_button_down",
                                     "GAMEPAD_EVENT_BUTTON_DOWN_", ""})
                own->register_listener(own, near, onDecoy, device);
        }
        // The global dispatch in progress runs from its snapshot, so unregistering and registering
        // again here must not make this attach arrive twice.
        if (reRegister_) {
            // The dispatch in progress keeps its snapshot; the new registration counts from the
            // next attach.
            GamepadDispatcher* global = vor::global_dispatcher();
            global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, onAttached);
            global->register_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, onAttached,
                                      nullptr);
        }
    }

    void removed(void* sender, const char* id, GamepadDevice* device) {
        FUZZ_CHECK(sender == nullptr, "removal sent by a device");
        FUZZ_CHECK(std::strcmp(id, vor::GAMEPAD_EVENT_DEVICE_REMOVED) == 0, id);
        // A removal must be the next expected event, for the pad polling is reading now.
        const Expected e = takeExpected("removal");
        FUZZ_CHECK(e.kind == Expected::Removed && e.device == device,
                   "removal where another event was due");
        Pad& pad = pads_[cursor_];
        FUZZ_CHECK(pad.device == device, "removal of a device that is not the one read");
        // Still whole while its listeners run.
        FUZZ_CHECK(device->device_id == pad.deviceId && device->backend != nullptr &&
                       device->event_dispatcher != nullptr &&
                       device->event_dispatcher->owner == device,
                   "the removed device is not complete during its removal");
        // Only the axis and button-down listeners are removed; the button-up listener stays, and
        // pad.hearsButtons is not updated because the pad is erased right after.
        if (unsubscribeOnRemoval_) {
            GamepadDispatcher* own = device->event_dispatcher;
            own->unregister_listener(own, vor::GAMEPAD_EVENT_AXIS_MOVED, onAxis);
            own->unregister_listener(own, vor::GAMEPAD_EVENT_BUTTON_DOWN, onButtonDown);
        }
        pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    }

    // An expected NaN lets the layer choose any value in [-1, 1]; otherwise the value must match
    // bit for bit what the checker computed from the range.
    void axis(void* sender, const char* id, vor::GamepadAxisEvent* event, void* context) {
        FUZZ_CHECK(std::strcmp(id, vor::GAMEPAD_EVENT_AXIS_MOVED) == 0, id);
        checkSource(sender, event->device, context, event->timestamp);
        const Expected e = takeExpected("axis event");
        FUZZ_CHECK(e.kind == Expected::Axis && e.device == event->device &&
                       e.index == event->axis_id,
                   "axis " + std::to_string(event->axis_id) + " moved where another event was due");
        FUZZ_CHECK(std::isfinite(event->value), "axis value not finite");
        if (std::isnan(e.value))
            FUZZ_CHECK(event->value >= -1.0f && event->value <= 1.0f,
                       "value of an empty range outside [-1, 1]");
        else
            FUZZ_CHECK(sameFloat(event->value, e.value),
                       "axis " + std::to_string(e.index) + " gave " + std::to_string(event->value) +
                           ", expected " + std::to_string(e.value));
        // The device's axis state must already hold the new value when the listener runs.
        FUZZ_CHECK(sameFloat(event->device->axis_states[event->axis_id], event->value),
                   "the axis state was not stored before the event");
    }

    // Both directions share the checks; down selects the event id, the expected kind and the
    // stored button state.
    void button(void* sender, const char* id, vor::GamepadButtonEvent* event, void* context,
                bool down) {
        FUZZ_CHECK(std::strcmp(id, down ? vor::GAMEPAD_EVENT_BUTTON_DOWN
                                        : vor::GAMEPAD_EVENT_BUTTON_UP) == 0,
                   id);
        checkSource(sender, event->device, context, event->timestamp);
        const Expected e = takeExpected("button event");
        FUZZ_CHECK(e.kind == (down ? Expected::ButtonDown : Expected::ButtonUp) &&
                       e.device == event->device && e.index == event->button_id,
                   "button " + std::to_string(event->button_id) + (down ? " down" : " up") +
                       " where another event was due");
        FUZZ_CHECK(event->down == down, "the event's down does not match its id");
        FUZZ_CHECK(event->device->button_states[event->button_id] == down,
                   "the button state was not stored before the event");
    }

private:
    // --- The script.

    unsigned joyId() { return in_.below(kJoyIds + 2); }

    // A count byte below 240 gives an ordinary count (axes 0 to 8, buttons 0 to 69); 240 or more
    // reads a full 32-bit count. Byte 17 for axes gives 17 % 9 = 8.
    JOYCAPSW readCaps() {
        const std::uint8_t bits = in_.byte();
        const std::uint8_t axes = in_.byte();
        const std::uint8_t buttons = in_.byte();
        // Mostly ordinary counts; now and then anything a broken driver could claim.
        const std::uint32_t numAxes = axes < 240 ? axes % 9u : in_.u32();
        const std::uint32_t numButtons = buttons < 240 ? buttons % 70u : in_.u32();
        JOYCAPSW caps = fw::scriptedCaps(bits, numAxes, numButtons);
        caps.wMid = in_.u16();
        caps.wPid = in_.u16();
        const std::uint8_t ranges = in_.byte();
        if (ranges & 1) {
            std::uint32_t* bounds[] = {&caps.wXmin, &caps.wXmax, &caps.wYmin, &caps.wYmax,
                                       &caps.wZmin, &caps.wZmax, &caps.wRmin, &caps.wRmax,
                                       &caps.wUmin, &caps.wUmax, &caps.wVmin, &caps.wVmax};
            for (std::uint32_t* bound : bounds)
                *bound = in_.edgy32();
        }
        // Units are or-ed with 1 so none is zero and the name has exactly the chosen length; a
        // length of 32 fills the field with no terminating zero.
        if (ranges & 2) {
            // A name of any length, up to every unit of the field without a terminating zero.
            const unsigned length = in_.below(33);
            for (unsigned i = 0; i < 32; ++i)
                caps.szPname[i] = i < length ? static_cast<char16_t>(in_.u16() | 1) : u'\0';
        }
        return caps;
    }

    JOYINFOEX readRead() {
        JOYINFOEX read = fw::centredRead();
        std::uint32_t* fields[] = {&read.dwXpos, &read.dwYpos, &read.dwZpos, &read.dwRpos,
                                   &read.dwUpos, &read.dwVpos, &read.dwPOV};
        for (std::uint32_t* field : fields)
            *field = in_.edgy32();
        read.dwButtons = in_.u32();
        return read;
    }

    // Five possible answers: success, the named bad-parameter and unplugged codes, and two bare
    // numeric codes.
    JoyResult readError() {
        const JoyResult errors[] = {fw::JOYERR_NOERROR, fw::JOYERR_PARMS, fw::JOYERR_UNPLUGGED, 1,
                                    6};
        return errors[in_.below(5)];
    }

    // One change made to the backend, now or from inside a later joystick call.
    std::function<void()> readChange() {
        const unsigned id = joyId();
        switch (in_.below(5)) {
        case 0: {
            const JOYCAPSW caps = readCaps();
            const JOYINFOEX read = readRead();
            return [this, id, caps, read] { joysticks_.plug(id, caps, read); };
        }
        case 1:
            return [this, id] { joysticks_.unplug(id); };
        case 2: {
            const JOYINFOEX read = readRead();
            return [this, id, read] { joysticks_.setRead(id, read); };
        }
        case 3: {
            const JoyResult error = readError();
            return [this, id, error] { joysticks_.setPosError(id, error); };
        }
        default: {
            const unsigned n = in_.below(kJoyIds + 1);
            return [this, n] { joysticks_.setNumDevs(n); };
        }
        }
    }

    // below(11) weighs the steps: backend changes 2 in 11, detection 2 in 11, polling 3 in 11.
    void step() {
        switch (in_.below(11)) {
        case 0:
        case 1:
            readChange()();
            break;
        case 2: { // one field of a plugged joystick's read
            const unsigned id = joyId();
            if (!joysticks_.isPlugged(id))
                break;
            JOYINFOEX& read = joysticks_.read(id);
            std::uint32_t* fields[] = {&read.dwXpos, &read.dwYpos, &read.dwZpos, &read.dwRpos,
                                       &read.dwUpos, &read.dwVpos, &read.dwPOV};
            // Values 0 to 6 replace one of the seven fields with an edge-heavy value; 7 and 8 flip
            // one button bit.
            const unsigned which = in_.below(9);
            if (which < 7)
                *fields[which] = in_.edgy32();
            else
                read.dwButtons ^= 1u << in_.below(32);
            break;
        }
        case 3: {
            const unsigned id = joyId();
            joysticks_.setCapsError(id, readError());
            break;
        }
        case 4:
        case 5:
            detect();
            break;
        case 6:
        case 7:
        case 8:
            poll();
            break;
        case 9: { // a change made from inside the n-th joystick call from now
            // The hook counts joystick calls down and runs the change when the count reaches zero,
            // so it runs once and counts beyond it pass by.
            int calls = static_cast<int>(in_.below(12));
            std::function<void()> change = readChange();
            joysticks_.setHook(
                [calls, change](fw::ScriptedJoystickBackend::Call, unsigned int) mutable {
                    if (calls-- == 0)
                        change();
                });
            break;
        }
        default: { // subscribe or unsubscribe a device's buttons or axes
            // Toggles only the checker's own listeners; the bindings' subscriptions stay, as
            // checkState requires.
            if (pads_.empty())
                break;
            Pad& pad = pads_[in_.below(static_cast<unsigned>(pads_.size()))];
            GamepadDispatcher* own = pad.device->event_dispatcher;
            if (in_.flag()) {
                if (pad.hearsButtons) {
                    own->unregister_listener(own, vor::GAMEPAD_EVENT_BUTTON_DOWN, onButtonDown);
                    own->unregister_listener(own, vor::GAMEPAD_EVENT_BUTTON_UP, onButtonUp);
                } else {
                    own->register_listener(own, vor::GAMEPAD_EVENT_BUTTON_DOWN, onButtonDown,
                                           pad.device);
                    own->register_listener(own, vor::GAMEPAD_EVENT_BUTTON_UP, onButtonUp,
                                           pad.device);
                }
                pad.hearsButtons = !pad.hearsButtons;
            } else {
                if (pad.hearsAxes)
                    own->unregister_listener(own, vor::GAMEPAD_EVENT_AXIS_MOVED, onAxis);
                else
                    own->register_listener(own, vor::GAMEPAD_EVENT_AXIS_MOVED, onAxis, pad.device);
                pad.hearsAxes = !pad.hearsAxes;
            }
            break;
        }
        }
    }

    // --- Start and end of an input: the layer's process-wide state must come back clean.

    void registerOwnListeners() {
        GamepadDispatcher* global = vor::global_dispatcher();
        global->register_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, onAttached, nullptr);
        global->register_listener(global, vor::GAMEPAD_EVENT_DEVICE_REMOVED, onRemoved, nullptr);
        if (decoys_)
            global->register_listener(global, "GAMEPAD_EVENT_DEVICE", onDecoy, nullptr);
    }

    // The layer's process-wide state must be as the previous input left it. Four placeholder
    // bindings fill the map so every device the bindings see is refused.
    void start() {
        FUZZ_CHECK(vor::pad_device_count == 0, "devices left over from the previous input");
        FUZZ_CHECK(vor::next_device_id == idsHandedOut, "next_device_id moved between inputs");
        nextDeviceId_ = vor::next_device_id;
        GamepadDispatcher* global = vor::global_dispatcher();
        FUZZ_CHECK(global != nullptr, "no global dispatcher");
        globalListeners_ = global->listener_count;
        vor::padBindings.clear();
        for (std::uint32_t i = 0; i < 4; ++i)
            vor::padBindings[kPlaceholderKey + i] = vor::PadBinding{};
        if (listenFirst_)
            registerOwnListeners();
        // The game's start-up: the bindings' callbacks, and the first detection in a fresh process.
        const bool first = !vor::pads_initialised;
        // Only in a fresh process must the start-up scan; later inputs check its detection only if
        // it asked for the number of ids.
        beginDetect();
        vor::startGamepads();
        endDetect(first);
        FUZZ_CHECK(vor::pads_initialised, "the start-up did not set pads_initialised");
        if (!listenFirst_)
            registerOwnListeners();
    }

    // Clears every scripted error and unplugs every id, so the final poll must remove each
    // attached pad and leave the layer empty for the next input.
    void finish() {
        joysticks_.setHook({});
        joysticks_.setNumDevs(kJoyIds);
        for (unsigned id = 0; id < kJoyIds + 2; ++id) {
            joysticks_.setPosError(id, fw::JOYERR_NOERROR);
            joysticks_.setCapsError(id, fw::JOYERR_NOERROR);
            joysticks_.unplug(id);
        }
        poll();
        FUZZ_CHECK(vor::pad_device_count == 0 && pads_.empty(),
                   std::to_string(vor::pad_device_count) + " devices stayed after all unplugged");
        // Device ids are never reused, so the next input's first device must get the id after this
        // input's last one.
        idsHandedOut = nextDeviceId_;

        // Removes the checker's listeners and the bindings' global ones, after which the global
        // dispatcher must hold as many listeners as it did at start.
        GamepadDispatcher* global = vor::global_dispatcher();
        global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, onAttached);
        global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_REMOVED, onRemoved);
        global->unregister_listener(global, "GAMEPAD_EVENT_DEVICE", onDecoy);
        global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, vor::onPadAttached);
        global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_REMOVED, vor::onPadRemoved);
        FUZZ_CHECK(global->listener_count == globalListeners_,
                   "global listeners left behind: " + std::to_string(global->listener_count));

        // Refused devices find null in the map and the map gains nothing else.
        for (const auto& [key, binding] : vor::padBindings)
            FUZZ_CHECK(binding.input == nullptr,
                       "a refused device got an Input (key " + std::to_string(key) + ")");
        vor::padBindings.clear();
        std::string refusals;
        // The console must hold exactly one refusal line per attach and nothing else; it is
        // emptied for the next input.
        for (unsigned i = 0; i < attaches_; ++i)
            refusals += kRefusal;
        FUZZ_CHECK(console_.str() == refusals,
                   "console after " + std::to_string(attaches_) + " refusals: " + console_.str());
        console_.str("");
    }

    // --- Detection and polling, with what the checker expects around them.

    void beginDetect() {
        // Resets everything one detection tracks, so state from an earlier detection cannot
        // satisfy this one's checks.
        phase_ = Phase::Detect;
        offered_.reset();
        nextScanned_ = 0;
        goodRead_.reset();
        pending_.reset();
    }

    // Settles the last pending attach, then requires every offered id to have been read, when a
    // scan was required or the count was asked.
    void endDetect(bool mustScan) {
        resolvePending();
        if (mustScan || offered_) {
            FUZZ_CHECK(offered_.has_value(), "detection did not ask for the number of ids");
            FUZZ_CHECK(nextScanned_ == *offered_, "detection read " + std::to_string(nextScanned_) +
                                                      " of " + std::to_string(*offered_) + " ids");
        }
        phase_ = Phase::Outside;
        checkState();
    }

    void detect() {
        beginDetect();
        vor::pads_detect();
        endDetect(true);
    }

    // Polling must read every attached pad in order and dispatch every expected event before
    // returning.
    void poll() {
        phase_ = Phase::Poll;
        cursor_ = 0;
        vor::pads_poll();
        FUZZ_CHECK(expected_.empty(), std::to_string(expected_.size()) + " events not dispatched");
        FUZZ_CHECK(cursor_ == pads_.size(), "polling skipped devices");
        phase_ = Phase::Outside;
        checkState();
    }

    // A required attach that never came fails here; an attach that is not required may be refused
    // without failing.
    void resolvePending() {
        if (pending_ && pending_->required)
            FUZZ_CHECK(pending_->seen, "joystick " + std::to_string(pending_->joyId) +
                                           " read and described but not attached");
        pending_.reset();
    }

    Pad* padOfJoystick(std::uint32_t joyId) {
        for (Pad& pad : pads_) {
            if (pad.joyId == joyId)
                return &pad;
        }
        return nullptr;
    }

    // Expects events in this order: axes X to V, then the hat's horizontal and vertical parts,
    // then buttons in ascending order. An axis whose index is not below numAxes gets none: caps
    // claiming Z with wNumAxes 2 put Z at index 2, which is skipped.
    void expectChanges(Pad& pad, const JOYINFOEX& read) {
        const JOYINFOEX& old = pad.last;
        const std::uint32_t before[] = {old.dwXpos, old.dwYpos, old.dwZpos,
                                        old.dwRpos, old.dwUpos, old.dwVpos};
        const std::uint32_t after[] = {read.dwXpos, read.dwYpos, read.dwZpos,
                                       read.dwRpos, read.dwUpos, read.dwVpos};
        for (int k = 0; k < 6; ++k) {
            const std::int32_t index = pad.axisIndex[k];
            if (after[k] == before[k] || index < 0 || index >= pad.numAxes)
                continue;
            std::uint32_t min, max;
            rangeOf(pad.caps, k, &min, &max);
            const float value = axisValue(after[k], min, max);
            expectAxis(pad, index, value);
        }
        if (read.dwPOV != old.dwPOV && pad.povX >= 0) {
            std::int32_t oldX, oldY, newX, newY;
            hatParts(old.dwPOV, &oldX, &oldY);
            hatParts(read.dwPOV, &newX, &newY);
            if (newX != oldX && pad.povX < pad.numAxes)
                expectAxis(pad, pad.povX, static_cast<float>(newX));
            if (newY != oldY && pad.povY < pad.numAxes)
                expectAxis(pad, pad.povY, static_cast<float>(newY));
        }
        for (std::uint32_t b = 0; b < pad.buttons.size(); ++b) {
            // Buttons beyond 32 follow the bit of their number modulo 32: button 33 changes with
            // bit 1.
            const std::uint32_t bit = 1u << (b % 32);
            if (((old.dwButtons ^ read.dwButtons) & bit) == 0)
                continue;
            const bool down = (read.dwButtons & bit) != 0;
            pad.buttons[b] = down;
            if (pad.hearsButtons)
                expected_.push_back(
                    {down ? Expected::ButtonDown : Expected::ButtonUp, pad.device, b, 0});
        }
        // The new read becomes the pad's last one even when no listener hears its changes.
        pad.last = read;
    }

    // The state is updated whether or not the checker listens; only the expected event depends on
    // hearsAxes.
    void expectAxis(Pad& pad, std::int32_t index, float value) {
        pad.axes[static_cast<std::size_t>(index)] = value;
        if (pad.hearsAxes)
            expected_.push_back(
                {Expected::Axis, pad.device, static_cast<std::uint32_t>(index), value});
    }

    // Events are taken strictly in queue order and only during polling.
    Expected takeExpected(const char* what) {
        FUZZ_CHECK(phase_ == Phase::Poll, std::string(what) + " outside polling");
        FUZZ_CHECK(!expected_.empty(), std::string(what) + " where none was due");
        const Expected e = expected_.front();
        expected_.pop_front();
        return e;
    }

    void checkSource(void* sender, GamepadDevice* device, void* context, double timestamp) {
        FUZZ_CHECK(sender == device && context == device,
                   "a device event with another sender or context than its device");
        FUZZ_CHECK(padOfJoystick(device->backend->joy_id) &&
                       padOfJoystick(device->backend->joy_id)->device == device,
                   "an event for a device that is not attached");
        // Time stamps must be finite and may not go back across all events of the input; the start
        // at minus infinity lets the first one pass.
        FUZZ_CHECK(std::isfinite(timestamp) && timestamp >= lastTimestamp_,
                   "time stamp " + std::to_string(timestamp) + " after " +
                       std::to_string(lastTimestamp_));
        lastTimestamp_ = timestamp;
    }

    // --- The layer's state against the checker's.

    void checkBuilt(const Pad& pad) const {
        const GamepadDevice* d = pad.device;
        const vor::GamepadBackend* b = d->backend;
        FUZZ_CHECK(d->vendor_id == pad.caps.wMid && d->product_id == pad.caps.wPid, "ids");
        FUZZ_CHECK(d->num_axes == pad.numAxes && d->num_buttons == pad.caps.wNumButtons,
                   "axis or button count");
        const std::int32_t built[] = {b->x_axis, b->y_axis, b->z_axis,
                                      b->r_axis, b->u_axis, b->v_axis};
        for (int k = 0; k < 6; ++k) {
            FUZZ_CHECK(built[k] == pad.axisIndex[k],
                       "axis " + std::to_string(k) + " index for caps " + hex(pad.caps.wCaps));
            if (built[k] < 0)
                continue;
            std::uint32_t min, max;
            rangeOf(pad.caps, k, &min, &max);
            const vor::GamepadAxisRange& range = b->axis_ranges[built[k]];
            FUZZ_CHECK(range.min == min && range.max == max, "axis range " + std::to_string(k));
        }
        FUZZ_CHECK(b->pov_x_axis == pad.povX && b->pov_y_axis == pad.povY, "hat indices");
        FUZZ_CHECK(sameRead(b->last_info, pad.last), "last_info is not the detection's read");
    }

    // The layer's device list must match the checker's pads one for one, in attachment order, in
    // reads, axis and button states and subscriptions.
    void checkState() const {
        FUZZ_CHECK(vor::pad_device_count == pads_.size(),
                   "pad_device_count " + std::to_string(vor::pad_device_count) + ", expected " +
                       std::to_string(pads_.size()));
        for (std::size_t i = 0; i < pads_.size(); ++i) {
            const Pad& pad = pads_[i];
            const GamepadDevice* d = vor::pad_devices[i];
            FUZZ_CHECK(d == pad.device && d->device_id == pad.deviceId &&
                           d->backend->joy_id == pad.joyId,
                       "device " + std::to_string(i) + " out of attachment order");
            FUZZ_CHECK(sameRead(d->backend->last_info, pad.last),
                       "last_info of device " + std::to_string(pad.deviceId));
            for (std::size_t a = 0; a < pad.axes.size(); ++a) {
                const float real = d->axis_states[a];
                if (std::isnan(pad.axes[a]))
                    FUZZ_CHECK(std::isfinite(real) && real >= -1.0f && real <= 1.0f,
                               "state of an empty-range axis");
                else
                    FUZZ_CHECK(sameFloat(real, pad.axes[a]), "axis state " + std::to_string(a) +
                                                                 " of device " +
                                                                 std::to_string(pad.deviceId));
            }
            for (std::size_t b = 0; b < pad.buttons.size(); ++b)
                FUZZ_CHECK(d->button_states[b] == pad.buttons[b],
                           "button state " + std::to_string(b) + " of device " +
                               std::to_string(pad.deviceId));
            // The bindings subscribed from their attach callback, as the checker did.
            GamepadDispatcher* own = d->event_dispatcher;
            void* self = pad.device;
            // The bindings' listeners stay on every device for as long as it is attached, with the
            // device as their context.
            FUZZ_CHECK(
                hasListener(own, vor::GAMEPAD_EVENT_BUTTON_DOWN, vor::onPadButtonDown, self) &&
                    hasListener(own, vor::GAMEPAD_EVENT_BUTTON_UP, vor::onPadButtonUp, self) &&
                    hasListener(own, vor::GAMEPAD_EVENT_AXIS_MOVED, vor::onPadAxisMoved, self),
                "the bindings did not subscribe to device " + std::to_string(pad.deviceId));
            FUZZ_CHECK(hasListener(own, vor::GAMEPAD_EVENT_AXIS_MOVED, onAxis, self) ==
                               pad.hearsAxes &&
                           hasListener(own, vor::GAMEPAD_EVENT_BUTTON_DOWN, onButtonDown, self) ==
                               pad.hearsButtons,
                       "the checker's own subscriptions");
        }
    }

    fuzz::ByteReader& in_;
    WatchedBackend& joysticks_;
    std::stringbuf& console_; // what the bindings write to the debug console
    bool listenFirst_ = false;
    bool unsubscribeOnRemoval_ = false;
    bool decoys_ = false;
    bool reRegister_ = false;

    Phase phase_ = Phase::Outside;
    // Same order as pad_devices; removal erases at the polling cursor, so both lists close the gap
    // alike.
    std::vector<Pad> pads_; // in attachment order, as pad_devices
    // Events the layer must dispatch next, in order, built from each poll read.
    std::deque<Expected> expected_;
    std::size_t cursor_ = 0; // the pad the poll reads next
    std::optional<unsigned int> offered_;
    unsigned int nextScanned_ = 0;
    std::optional<JOYINFOEX> goodRead_;
    // The joystick detection has read and described, whose attach is awaited.
    std::optional<PendingAttach> pending_;
    std::uint32_t nextDeviceId_ = 0;
    std::int32_t globalListeners_ = 0;
    unsigned attaches_ = 0;
    double lastTimestamp_ = -INFINITY;
};

// Each override asks the scripted backend first and then reports its answer to the checker, which
// must be set before the layer runs.
unsigned int WatchedBackend::joyGetNumDevs() {
    const unsigned int n = ScriptedJoystickBackend::joyGetNumDevs();
    checker->numDevs(n);
    return n;
}

JoyResult WatchedBackend::joyGetPosEx(unsigned int joyId, JOYINFOEX* info) {
    const JoyResult result = ScriptedJoystickBackend::joyGetPosEx(joyId, info);
    checker->posEx(joyId, result, *info);
    return result;
}

JoyResult WatchedBackend::joyGetDevCapsW(unsigned int joyId, JOYCAPSW* caps) {
    const JoyResult result = ScriptedJoystickBackend::joyGetDevCapsW(joyId, caps);
    checker->devCaps(joyId, result, *caps);
    return result;
}

// Every checker listener returns true after its checks.
bool onAttached(void* sender, const char* id, void* data, void*) {
    checker->attached(sender, id, static_cast<GamepadDevice*>(data));
    return true;
}

bool onRemoved(void* sender, const char* id, void* data, void*) {
    checker->removed(sender, id, static_cast<GamepadDevice*>(data));
    return true;
}

bool onAxis(void* sender, const char* id, void* data, void* context) {
    checker->axis(sender, id, static_cast<vor::GamepadAxisEvent*>(data), context);
    return true;
}

bool onButtonDown(void* sender, const char* id, void* data, void* context) {
    checker->button(sender, id, static_cast<vor::GamepadButtonEvent*>(data), context, true);
    return true;
}

bool onButtonUp(void* sender, const char* id, void* data, void* context) {
    checker->button(sender, id, static_cast<vor::GamepadButtonEvent*>(data), context, false);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    WatchedBackend joysticks;
    // The refusal lines of the bindings are checked, not printed.
    std::stringbuf console;
    // The bindings' console is redirected for the whole input and restored afterwards.
    std::streambuf* const stderrConsole = fw::debugConsole().rdbuf(&console);
    Checker run(in, joysticks, console);
    checker = &run;
    // The layer uses the watched backend only between these two calls, while checker points at
    // this run.
    fw::setJoystickBackend(&joysticks);
    run.run();
    fw::setJoystickBackend(nullptr);
    fw::debugConsole().rdbuf(stderrConsole);
    checker = nullptr;
    return 0;
}
