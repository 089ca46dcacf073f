// test_gamepad_device.cpp -- gamepad detection and polling over the scripted joystick backend.
#include "gamepad/gamepad_device.h"
#include "platform/joystick/joystick_scripted.h"
#include "platform/process/perf_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fw::JOYCAPS_HASPOV;
using fw::JOYCAPS_HASR;
using fw::JOYCAPS_HASU;
using fw::JOYCAPS_HASV;
using fw::JOYCAPS_HASZ;
using vor::GamepadDevice;

// One dispatched event as a listener saw it.
struct Event {
    // Event name copied into a string, so checks against the vor event constants compare text
    // rather than pointers.
    std::string id;
    GamepadDevice* device;
    // Read from the device when the event is recorded, so later checks, including those after a
    // removal, compare ids without going through the device pointer.
    uint32_t device_id;
    uint32_t index; // button or axis
    float value;    // axis value, or 1/0 for down/up
    // Equal to value only if the layer writes the new state into the device before it dispatches;
    // several tests check this.
    float stored;   // the device's state for that index while its listeners ran
    // In seconds, as the counter value divided by its frequency; the last test checks this.
    double timestamp;
    // For axis and button events, the event's device is the sender. For attach and removal events,
    // it records the extra conditions that on_attached and on_removed check.
    bool device_whole; // the device still had its dispatcher with itself as owner
};

// One log shared by every listener below. SetUp, attach and poll_after clear it, so each check
// sees only the calls it made.
std::vector<Event> events;

// Registered on each device's own dispatcher by on_attached, so sender is that device. Any event
// id other than axis-moved is read as a button event, which covers both down and up.
bool on_device_event(void* sender, const char* event_id, void* event_data, void*) {
    // Zeroes the numeric fields; both branches below overwrite index, value, stored, timestamp and
    // device_whole.
    Event e{event_id, static_cast<GamepadDevice*>(sender), 0, 0, 0, 0, 0, true};
    if (e.id == vor::GAMEPAD_EVENT_AXIS_MOVED) {
        auto* axis = static_cast<vor::GamepadAxisEvent*>(event_data);
        e.index = axis->axis_id;
        e.value = axis->value;
        // The state is read while listeners run, not afterwards, so a layer that updated state
        // only after dispatching would fail the stored == value checks.
        e.stored = axis->device->axis_states[axis->axis_id];
        e.timestamp = axis->timestamp;
        e.device_whole = axis->device == sender;
    } else {
        auto* button = static_cast<vor::GamepadButtonEvent*>(event_data);
        e.index = button->button_id;
        e.value = button->down ? 1.0f : 0.0f;
        e.stored = button->device->button_states[button->button_id] ? 1.0f : 0.0f;
        e.timestamp = button->timestamp;
        e.device_whole = button->device == sender;
    }
    // Taken from the sender, not from the event data, so a mismatch between the two shows up in
    // device_whole rather than here.
    e.device_id = e.device->device_id;
    events.push_back(e);
    return true;
}

// Subscribes to each new device as the gamepad bindings do, from inside the attach event.
bool on_attached(void* sender, const char* event_id, void* event_data, void*) {
    auto* device = static_cast<GamepadDevice*>(event_data);
    vor::GamepadDispatcher* own = device->event_dispatcher;
    // The new device must already be appended to the table when its attach event fires; an empty
    // table makes this false rather than reading index -1.
    const bool stored =
        vor::pad_device_count > 0 && vor::pad_devices[vor::pad_device_count - 1] == device;
    events.push_back({event_id, device, device->device_id, 0, 0, 0, 0,
                      sender == nullptr && own->owner == device && stored});
    // Subscribing inside the attach event means every later poll's button and axis events reach
    // the log. The device itself is passed as the listener data.
    for (const char* id : {vor::GAMEPAD_EVENT_BUTTON_DOWN, vor::GAMEPAD_EVENT_BUTTON_UP,
                           vor::GAMEPAD_EVENT_AXIS_MOVED})
        own->register_listener(own, id, on_device_event, device);
    return true;
}

// backend must still be set while the removal is dispatched, so listeners see the device before it
// is torn down.
bool on_removed(void* sender, const char* event_id, void* event_data, void*) {
    auto* device = static_cast<GamepadDevice*>(event_data);
    events.push_back({event_id, device, device->device_id, 0, 0, 0, 0,
                      sender == nullptr && device->event_dispatcher->owner == device &&
                          device->backend != nullptr});
    return true;
}

class GamepadDeviceTest : public ::testing::Test {
protected:
    // The scripted backend must be installed before anything probes joysticks. pads_initialised is
    // forced on because detection and polling do nothing without it (see the first test).
    void SetUp() override {
        fw::setJoystickBackend(&joysticks);
        vor::pads_initialised = true;
        vor::GamepadDispatcher* global = vor::global_dispatcher();
        global->register_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, on_attached, nullptr);
        global->register_listener(global, vor::GAMEPAD_EVENT_DEVICE_REMOVED, on_removed, nullptr);
        // The layer's state lives as long as the process, so ids count on from earlier tests.
        first_id = vor::next_device_id;
        events.clear();
    }

    // Leaves no device behind for the next test.
    void TearDown() override {
        // Clearing position errors first matters because a failed read makes a poll pass the
        // device over (see the failed-read test), which would leave it attached. Unplugging ids 0
        // to 15 covers every id the tests use.
        for (unsigned int id = 0; id < 16; ++id) {
            joysticks.setPosError(id, fw::JOYERR_NOERROR);
            joysticks.unplug(id);
        }
        // Restores a count of 16 after the detection test lowers it to 4, so the next test probes
        // every id.
        joysticks.setNumDevs(16);
        vor::pads_poll();
        EXPECT_EQ(vor::pad_device_count, 0u);
        vor::GamepadDispatcher* global = vor::global_dispatcher();
        // Unregistering keeps the next SetUp from adding a second copy of each global listener,
        // which would log every attach and removal twice.
        global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_ATTACHED, on_attached);
        global->unregister_listener(global, vor::GAMEPAD_EVENT_DEVICE_REMOVED, on_removed);
        // Cleared because joysticks is a fixture member and is destroyed with the fixture.
        fw::setJoystickBackend(nullptr);
    }

    // Plugs a joystick in, detects it and forgets the attach event.
    GamepadDevice* attach(unsigned int joy_id, const fw::JOYCAPSW& caps,
                          const fw::JOYINFOEX& read = fw::centredRead()) {
        joysticks.plug(joy_id, caps, read);
        vor::pads_detect();
        for (uint32_t i = 0; i < vor::pad_device_count; ++i) {
            if (vor::pad_devices[i]->backend->joy_id == joy_id) {
                events.clear();
                return vor::pad_devices[i];
            }
        }
        ADD_FAILURE() << "joystick " << joy_id << " was not attached";
        return nullptr;
    }

    // Changes the joystick's read, polls, and returns what was dispatched.
    template <typename Change> std::vector<Event> poll_after(unsigned int joy_id, Change change) {
        change(joysticks.read(joy_id));
        events.clear();
        vor::pads_poll();
        return events;
    }

    fw::ScriptedJoystickBackend joysticks;
    uint32_t first_id = 0;
};

// Used only to make failure messages readable, e.g. "button_down(0, 1.000000) ".
std::string describe(const std::vector<Event>& list) {
    std::string text;
    for (const Event& e : list)
        text += e.id + "(" + std::to_string(e.index) + ", " + std::to_string(e.value) + ") ";
    return text;
}

// With the flag off, detection must not even read position (zero pos calls). The flag is restored
// so TearDown's poll runs as usual.
TEST_F(GamepadDeviceTest, NothingHappensUntilTheStartUpSetsTheFlag) {
    vor::pads_initialised = false;
    joysticks.plug(0, fw::scriptedCaps(0, 2, 4));
    vor::pads_detect();
    vor::pads_poll();
    EXPECT_EQ(joysticks.posCalls(0), 0u);
    EXPECT_EQ(vor::pad_device_count, 0u);
    vor::pads_initialised = true;
}

// With a count of 4, ids 0 to 3 are probed. Id 4 is plugged but never asked, and 3 and 1, plugged
// in that order, attach as 1 then 3.
TEST_F(GamepadDeviceTest, DetectionAttachesEachConnectedJoystickOnceInIdOrder) {
    joysticks.setNumDevs(4);
    joysticks.plug(3, fw::scriptedCaps(0, 2, 4));
    joysticks.plug(1, fw::scriptedCaps(0, 2, 4));
    joysticks.plug(4, fw::scriptedCaps(0, 2, 4)); // beyond the ids offered
    vor::pads_detect();
    ASSERT_EQ(events.size(), 2u);
    for (const Event& e : events) {
        EXPECT_EQ(e.id, vor::GAMEPAD_EVENT_DEVICE_ATTACHED);
        EXPECT_TRUE(e.device_whole) << "complete and stored when its listeners run";
    }
    EXPECT_EQ(events[0].device->backend->joy_id, 1u);
    EXPECT_EQ(events[0].device_id, first_id);
    EXPECT_EQ(events[1].device->backend->joy_id, 3u);
    EXPECT_EQ(events[1].device_id, first_id + 1);
    // Probing reads the position of every offered id, including ones with nothing plugged in.
    EXPECT_EQ(joysticks.posCalls(0), 1u) << "an empty id is probed too";
    EXPECT_EQ(joysticks.posCalls(4), 0u);

    // A known joystick is read and asked again, but not attached twice.
    events.clear();
    // A second detection reads position and capabilities of a known joystick again (two calls
    // each) but attaches nothing new.
    vor::pads_detect();
    EXPECT_TRUE(events.empty()) << describe(events);
    EXPECT_EQ(joysticks.posCalls(1), 2u);
    EXPECT_EQ(joysticks.capsCalls(1), 2u);
    EXPECT_EQ(vor::pad_device_count, 2u);
}

// Two axes with a POV give num_axes 4, because the POV adds a horizontal and a vertical axis.
TEST_F(GamepadDeviceTest, DeviceRecordComesFromTheCapabilities) {
    fw::JOYCAPSW caps = fw::scriptedCaps(JOYCAPS_HASPOV, 2, 12);
    caps.wMid = 0x045E;
    caps.wPid = 0xFFFF;
    GamepadDevice* device = attach(0, caps);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->vendor_id, 0x045E);
    // A product id of 0xFFFF must arrive as 65535, not as -1 from sign extension.
    EXPECT_EQ(device->product_id, 0xFFFF) << "zero-extended";
    EXPECT_EQ(device->num_axes, 4);
    EXPECT_EQ(device->num_buttons, 12u);
    EXPECT_EQ(std::string(device->description), "Scripted joystick (joystick 0)");
    for (int i = 0; i < device->num_axes; ++i)
        EXPECT_EQ(device->axis_states[i], 0.0f);
    for (uint32_t i = 0; i < device->num_buttons; ++i)
        EXPECT_FALSE(device->button_states[i]);
}

// The name field holds 32 UTF-16 units; a driver may fill them all and leave no terminator.
TEST_F(GamepadDeviceTest, DescriptionTakesUpTo31UnitsOfTheNameAsAscii) {
    struct Case {
        std::u16string name; // put into szPname, zero filled after it
        std::string description;
    } cases[] = {
        {u"", " (joystick 0)"},
        {u"Pad \u00e9\u2713\t", "Pad ??? (joystick 1)"},
        {std::u16string(31, u'x'), std::string(31, 'x') + " (joystick 2)"},
        {std::u16string(32, u'y'), std::string(31, 'y') + " (joystick 3)"},
    };
    for (unsigned int id = 0; id < std::size(cases); ++id) {
        fw::JOYCAPSW caps = fw::scriptedCaps(0, 2, 4);
        // Zero-filling puts a terminator right after the name, except in the 32-unit case.
        std::fill(std::begin(caps.szPname), std::end(caps.szPname), u'\0');
        std::copy(cases[id].name.begin(), cases[id].name.end(), caps.szPname);
        const GamepadDevice* device = attach(id, caps);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(std::string(device->description), cases[id].description);
    }
}

// x and y are always 0 and 1. Present Z, R, U, V take the next indices in that order, and POV
// takes two more after them. For HASR|HASU, R gets 2 and U gets 3 because Z is absent. num_axes is
// wNumAxes, plus 2 with a POV, even when indices run past it.
TEST_F(GamepadDeviceTest, AxisIndicesFollowTheCapabilityBits) {
    struct Case {
        uint32_t caps;
        int32_t z, r, u, v, pov_x, pov_y;
        int32_t num_axes; // with wNumAxes 3
    };
    const Case cases[] = {
        {0, -1, -1, -1, -1, -1, -1, 3},
        {JOYCAPS_HASPOV, -1, -1, -1, -1, 2, 3, 5},
        {JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV, 2, 3, -1, -1, 4, 5, 5},
        {JOYCAPS_HASR | JOYCAPS_HASU, -1, 2, 3, -1, -1, -1, 3},
        {JOYCAPS_HASV, -1, -1, -1, 2, -1, -1, 3},
        {JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV | JOYCAPS_HASPOV, 2, 3, 4, 5, 6,
         7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("caps " + std::to_string(c.caps));
        fw::JOYCAPSW caps = fw::scriptedCaps(c.caps, 3, 4);
        // A range of its own for each axis, to see that each lands at its index.
        caps.wXmin = 10, caps.wXmax = 11, caps.wYmin = 20, caps.wYmax = 21;
        caps.wZmin = 30, caps.wZmax = 31, caps.wRmin = 40, caps.wRmax = 41;
        caps.wUmin = 50, caps.wUmax = 51, caps.wVmin = 60, caps.wVmax = 61;
        GamepadDevice* device = attach(0, caps);
        ASSERT_NE(device, nullptr);
        const vor::GamepadBackend* b = device->backend;
        EXPECT_EQ(b->x_axis, 0);
        EXPECT_EQ(b->y_axis, 1);
        EXPECT_EQ(b->z_axis, c.z);
        EXPECT_EQ(b->r_axis, c.r);
        EXPECT_EQ(b->u_axis, c.u);
        EXPECT_EQ(b->v_axis, c.v);
        EXPECT_EQ(b->pov_x_axis, c.pov_x);
        EXPECT_EQ(b->pov_y_axis, c.pov_y);
        EXPECT_EQ(device->num_axes, c.num_axes);
        const int32_t indices[] = {b->x_axis, b->y_axis, b->z_axis,
                                   b->r_axis, b->u_axis, b->v_axis};
        for (int axis = 0; axis < 6; ++axis) {
            if (indices[axis] < 0)
                continue;
            EXPECT_EQ(b->axis_ranges[indices[axis]].min, 10u * (axis + 1)) << "axis " << axis;
            EXPECT_EQ(b->axis_ranges[indices[axis]].max, 10u * (axis + 1) + 1) << "axis " << axis;
        }
        // Each case removes its device before the next one attaches to joy id 0 again.
        joysticks.unplug(0);
        vor::pads_poll();
    }
}

// Axes and POV parts whose index is absent or not below num_axes send nothing, whatever they read.
TEST_F(GamepadDeviceTest, OnlyPresentAxesBelowTheAxisCountAreReported) {
    struct Case {
        uint32_t caps;
        uint32_t num_axes;
        std::vector<uint32_t> reported;
    };
    // The expected lists are in ascending index order, matching the order in which the poll
    // dispatches axes.
    const Case cases[] = {
        {0, 6, {0, 1}},
        {JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV, 2, {0, 1, 2, 3}},
        {JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV, 3, {0, 1, 2, 3, 4}},
        {JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV | JOYCAPS_HASPOV,
         6,
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {JOYCAPS_HASU, 2, {0, 1}},
        {JOYCAPS_HASU, 1, {0}},
        {JOYCAPS_HASU, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("caps " + std::to_string(c.caps) + ", " + std::to_string(c.num_axes) +
                     " axes");
        ASSERT_NE(attach(0, fw::scriptedCaps(c.caps, c.num_axes, 4)), nullptr);
        const auto seen = poll_after(0, [](fw::JOYINFOEX& r) {
            r.dwXpos = r.dwYpos = r.dwZpos = r.dwRpos = r.dwUpos = r.dwVpos = 0;
            r.dwPOV = 13500; // back-right: both parts change
        });
        std::vector<uint32_t> indices;
        for (const Event& e : seen)
            indices.push_back(e.index);
        EXPECT_EQ(indices, c.reported) << describe(seen);
        joysticks.unplug(0);
        vor::pads_poll();
    }
}

// The value is 2*(raw-min)/(max-min) - 1. For example, 16384 over 0 to 65535 gives 32768/65535 - 1
// = -0.499992. In the wrapped case, 99 - 100 becomes 4294967295, hence the huge value and loose
// tolerance.
TEST_F(GamepadDeviceTest, AxisPositionsAreNormalisedOverTheirRange) {
    struct Case {
        uint32_t min, max, raw;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        {0, 65535, 0, -1.0, 0},
        {0, 65535, 65535, 1.0, 0},
        {0, 65535, 32767, -1.0 / 65535, 1e-9},
        {0, 65535, 32768, 1.0 / 65535, 1e-9},
        {0, 65535, 16384, -0.499992, 1e-6},
        {100, 200, 150, 0.0, 0},
        {100, 200, 200, 1.0, 0},
        // Below the minimum wraps around to a large value.
        {100, 200, 99, (4294967295.0 / 100.0) * 2 - 1, 1e3},
        // An empty range reports 0, not a division by zero.
        {500, 500, 500, 0.0, 0},
        {500, 500, 7, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.min) + ".." + std::to_string(c.max) + ", raw " +
                     std::to_string(c.raw));
        fw::JOYCAPSW caps = fw::scriptedCaps(0, 2, 4);
        caps.wXmin = c.min;
        caps.wXmax = c.max;
        fw::JOYINFOEX start = fw::centredRead();
        // 12345 differs from every raw value below. In the empty-range cases an event is still
        // expected although both normalised values are 0, because the change is detected on the
        // raw read.
        start.dwXpos = 12345; // so that every raw value above is a change
        ASSERT_NE(attach(0, caps, start), nullptr);
        const auto seen = poll_after(0, [&](fw::JOYINFOEX& r) { r.dwXpos = c.raw; });
        ASSERT_EQ(seen.size(), 1u) << describe(seen);
        EXPECT_EQ(seen[0].id, vor::GAMEPAD_EVENT_AXIS_MOVED);
        EXPECT_EQ(seen[0].index, 0u);
        EXPECT_TRUE(std::isfinite(seen[0].value));
        EXPECT_NEAR(seen[0].value, static_cast<float>(c.expected), c.tolerance);
        // Guards the plus and minus 1/65535 cases against rounding to exactly 0.
        if (c.expected != 0.0) {
            EXPECT_NE(seen[0].value, 0.0f);
        }
        EXPECT_EQ(seen[0].stored, seen[0].value) << "stored before the listeners run";
        joysticks.unplug(0);
        vor::pads_poll();
    }
}

// The detection read is kept for comparison but does not set device state. The first poll with the
// same read therefore reports nothing, even though button 0 is held and the state says released.
TEST_F(GamepadDeviceTest, FirstPollReportsOnlyChangesSinceTheDetectionRead) {
    fw::JOYINFOEX held = fw::centredRead();
    held.dwXpos = 0;
    held.dwButtons = 0x1;
    held.dwPOV = fw::JOY_POVRIGHT;
    GamepadDevice* device = attach(0, fw::scriptedCaps(JOYCAPS_HASPOV, 2, 4), held);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->button_states[0]) << "no state from the detection read";

    const auto unchanged = poll_after(0, [](fw::JOYINFOEX&) {});
    EXPECT_TRUE(unchanged.empty()) << describe(unchanged);
    const auto moved = poll_after(0, [](fw::JOYINFOEX& r) { r.dwYpos = 0; });
    ASSERT_EQ(moved.size(), 1u) << describe(moved);
    EXPECT_EQ(moved[0].index, 1u);
}

// 65535 is centred. Angles between cardinal points give diagonals, and 0, 9000, 18000 and 27000
// give up, right, down and left. Any other value at or above 36000, such as 65534 or 65536, falls
// in the up-left quadrant. 99 shows whether an output was left unwritten.
TEST(PovToAxes, SplitsTheAngleIntoHorizontalAndVerticalParts) {
    struct Case {
        uint32_t pov;
        int32_t horizontal, vertical;
    };
    const Case cases[] = {
        {65535, 0, 0},   {0, 0, -1},      {1, 1, -1},      {4500, 1, -1},
        {8999, 1, -1},   {9000, 1, 0},    {9001, 1, 1},    {17999, 1, 1},
        {18000, 0, 1},   {18001, -1, 1},  {26999, -1, 1},  {27000, -1, 0},
        {27001, -1, -1}, {35999, -1, -1}, {65534, -1, -1}, {65536, -1, -1},
    };
    for (const Case& c : cases) {
        int32_t horizontal = 99, vertical = 99;
        vor::pov_to_axes(c.pov, &horizontal, &vertical);
        EXPECT_EQ(horizontal, c.horizontal) << "POV " << c.pov;
        EXPECT_EQ(vertical, c.vertical) << "POV " << c.pov;
    }
}

// Only POV parts whose value changes are reported. Going from 0 (up) to 4500 sends only the
// horizontal 1, and 22500 to 22600 sends nothing. last_info still takes every new read.
TEST_F(GamepadDeviceTest, PovChangesReportOnlyTheChangedParts) {
    GamepadDevice* device = attach(0, fw::scriptedCaps(JOYCAPS_HASPOV, 2, 4));
    ASSERT_NE(device, nullptr);
    const int32_t x = device->backend->pov_x_axis; // 2
    const int32_t y = device->backend->pov_y_axis; // 3
    struct Step {
        uint32_t pov;
        std::vector<std::pair<int32_t, float>> expected; // (axis index, value)
    };
    const Step steps[] = {
        {0, {{y, -1.0f}}},
        {4500, {{x, 1.0f}}},
        {fw::JOY_POVCENTERED, {{x, 0.0f}, {y, 0.0f}}},
        {22500, {{x, -1.0f}, {y, 1.0f}}},
        {22600, {}},
    };
    for (const Step& step : steps) {
        const auto seen = poll_after(0, [&](fw::JOYINFOEX& r) { r.dwPOV = step.pov; });
        std::vector<std::pair<int32_t, float>> got;
        for (const Event& e : seen) {
            got.push_back({static_cast<int32_t>(e.index), e.value});
            EXPECT_EQ(e.stored, e.value);
        }
        EXPECT_EQ(got, step.expected) << "to POV " << step.pov;
        EXPECT_EQ(device->backend->last_info.dwPOV, step.pov);
    }
}

// With six axes the POV indices would fit under num_axes, so this shows that without the POV flag
// no POV events are sent at all.
TEST_F(GamepadDeviceTest, APadWithoutPovSendsNoPovEvents) {
    ASSERT_NE(attach(0, fw::scriptedCaps(JOYCAPS_HASZ, 6, 4)), nullptr);
    for (uint32_t pov : {0u, 9000u, 65535u}) {
        const auto seen = poll_after(0, [&](fw::JOYINFOEX& r) { r.dwPOV = pov; });
        EXPECT_TRUE(seen.empty()) << describe(seen);
    }
}

// Each step is compared with the one before: 100101 to 000110 releases 0 and 5 and presses 1.
// Events come in ascending button order.
TEST_F(GamepadDeviceTest, ButtonChangesAreReportedLowestFirst) {
    GamepadDevice* device = attach(0, fw::scriptedCaps(0, 2, 6));
    ASSERT_NE(device, nullptr);
    struct Step {
        uint32_t buttons;
        std::vector<std::pair<uint32_t, bool>> expected; // (button, down)
    };
    const Step steps[] = {
        {0b100101, {{0, true}, {2, true}, {5, true}}},
        {0b000110, {{0, false}, {1, true}, {5, false}}},
        // Bits at or above the button count are ignored.
        {0b11000110, {}},
        {0, {{1, false}, {2, false}}},
    };
    for (const Step& step : steps) {
        const auto seen = poll_after(0, [&](fw::JOYINFOEX& r) { r.dwButtons = step.buttons; });
        std::vector<std::pair<uint32_t, bool>> got;
        for (const Event& e : seen) {
            EXPECT_EQ(e.id,
                      e.value ? vor::GAMEPAD_EVENT_BUTTON_DOWN : vor::GAMEPAD_EVENT_BUTTON_UP);
            EXPECT_EQ(e.stored, e.value) << "stored before the listeners run";
            got.push_back({e.index, e.value != 0.0f});
        }
        EXPECT_EQ(got, step.expected) << "buttons " << step.buttons;
    }
}

// With 40 buttons, buttons 32 to 39 follow bits 0 to 7. Bit 3 thus sets both 3 and 35, bit 31 sets
// only 31, and 32 stays up because bit 0 is clear.
TEST_F(GamepadDeviceTest, ButtonsPastThirtyTwoFollowTheirBitModuloThirtyTwo) {
    GamepadDevice* device = attach(0, fw::scriptedCaps(0, 2, 40));
    ASSERT_NE(device, nullptr);
    const auto seen = poll_after(0, [](fw::JOYINFOEX& r) { r.dwButtons = (1u << 3) | (1u << 31); });
    std::vector<uint32_t> buttons;
    for (const Event& e : seen)
        buttons.push_back(e.index);
    EXPECT_EQ(buttons, (std::vector<uint32_t>{3, 31, 35})) << describe(seen);
    EXPECT_TRUE(device->button_states[35]);
    EXPECT_FALSE(device->button_states[32]);
}

// Removing the first device shifts the others down one slot. The poll must still read the device
// that moved into slot 0 rather than skip it. The third device's bit 1 reports button 1.
TEST_F(GamepadDeviceTest, ARemovalDuringAPollGoesOnWithTheDeviceThatMovedUp) {
    GamepadDevice* first = attach(0, fw::scriptedCaps(0, 2, 4));
    GamepadDevice* second = attach(1, fw::scriptedCaps(0, 2, 4));
    GamepadDevice* third = attach(2, fw::scriptedCaps(0, 2, 4));
    ASSERT_TRUE(first && second && third);
    joysticks.unplug(0);
    joysticks.read(1).dwButtons = 1;
    joysticks.read(2).dwButtons = 2;
    events.clear();
    vor::pads_poll();
    ASSERT_EQ(events.size(), 3u) << describe(events);
    EXPECT_EQ(events[0].id, vor::GAMEPAD_EVENT_DEVICE_REMOVED);
    EXPECT_EQ(events[0].device_id, first_id);
    EXPECT_TRUE(events[0].device_whole) << "the removal's listeners see the complete device";
    EXPECT_EQ(events[1].id, vor::GAMEPAD_EVENT_BUTTON_DOWN);
    EXPECT_EQ(events[1].device, second);
    EXPECT_EQ(events[2].device, third);
    EXPECT_EQ(events[2].index, 1u);
    ASSERT_EQ(vor::pad_device_count, 2u);
    EXPECT_EQ(vor::pad_devices[0], second);
    EXPECT_EQ(vor::pad_devices[1], third);
}

// The replugged joystick gets a fresh id (base+2), not its old one, and is appended after the
// device that stayed.
TEST_F(GamepadDeviceTest, ARepluggedJoystickIsANewDeviceWithANewId) {
    joysticks.plug(0, fw::scriptedCaps(0, 2, 4));
    joysticks.plug(1, fw::scriptedCaps(0, 2, 4));
    vor::pads_detect();
    joysticks.unplug(0);
    vor::pads_poll();
    joysticks.plug(0, fw::scriptedCaps(0, 2, 4));
    vor::pads_detect();
    std::vector<std::pair<std::string, uint32_t>> got;
    for (const Event& e : events)
        got.push_back({e.id, e.device_id - first_id});
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {vor::GAMEPAD_EVENT_DEVICE_ATTACHED, 0},
        {vor::GAMEPAD_EVENT_DEVICE_ATTACHED, 1},
        {vor::GAMEPAD_EVENT_DEVICE_REMOVED, 0},
        {vor::GAMEPAD_EVENT_DEVICE_ATTACHED, 2},
    };
    EXPECT_EQ(got, expected);
    ASSERT_EQ(vor::pad_device_count, 2u);
    EXPECT_EQ(vor::pad_devices[0]->device_id, first_id + 1) << "attachment order is kept";
    EXPECT_EQ(vor::pad_devices[1]->backend->joy_id, 0u);
}

// A failed read sends nothing, keeps the device and leaves last_info unchanged. The scripted read
// still holds button 1, so the next good poll reports it as a press.
TEST_F(GamepadDeviceTest, AFailedReadPassesTheDeviceOverAndKeepsItsLastRead) {
    GamepadDevice* device = attach(0, fw::scriptedCaps(0, 2, 4));
    ASSERT_NE(device, nullptr);
    joysticks.setPosError(0, fw::JOYERR_PARMS);
    const auto failed = poll_after(0, [](fw::JOYINFOEX& r) { r.dwButtons = 1; });
    EXPECT_TRUE(failed.empty()) << describe(failed);
    EXPECT_EQ(vor::pad_device_count, 1u);
    EXPECT_EQ(device->backend->last_info.dwButtons, 0u);

    // The next good read reports the change against the read before the failure.
    joysticks.setPosError(0, fw::JOYERR_NOERROR);
    const auto recovered = poll_after(0, [](fw::JOYINFOEX&) {});
    ASSERT_EQ(recovered.size(), 1u) << describe(recovered);
    EXPECT_EQ(recovered[0].id, vor::GAMEPAD_EVENT_BUTTON_DOWN);
}

// Each case fails one step of a single detection, and no device or event may result. A clean
// detection afterwards must attach the joystick, so the failure is not remembered.
TEST_F(GamepadDeviceTest, AJoystickThatFailsDuringDetectionIsTriedAgainNextTime) {
    struct Case {
        const char* what;
        void (*fail)(fw::ScriptedJoystickBackend&);
    };
    const Case cases[] = {
        {"read fails", [](fw::ScriptedJoystickBackend& j) { j.setPosError(0, fw::JOYERR_PARMS); }},
        {"caps fail", [](fw::ScriptedJoystickBackend& j) { j.setCapsError(0, fw::JOYERR_PARMS); }},
        // Pulled out between the read and the capabilities of one detection.
        {"unplugged in between",
         [](fw::ScriptedJoystickBackend& j) {
             // The hook holds the backend by reference and is cleared at the start of the retry,
             // before the next case plugs in again.
             j.setHook([&j](fw::ScriptedJoystickBackend::Call call, unsigned int) {
                 if (call == fw::ScriptedJoystickBackend::Call::DevCaps)
                     j.unplug(0);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        joysticks.plug(0, fw::scriptedCaps(0, 2, 4));
        c.fail(joysticks);
        vor::pads_detect();
        EXPECT_EQ(vor::pad_device_count, 0u);
        EXPECT_TRUE(events.empty()) << describe(events);

        joysticks.setHook(nullptr);
        joysticks.setPosError(0, fw::JOYERR_NOERROR);
        joysticks.setCapsError(0, fw::JOYERR_NOERROR);
        joysticks.plug(0, fw::scriptedCaps(0, 2, 4));
        vor::pads_detect();
        EXPECT_EQ(vor::pad_device_count, 1u);
        joysticks.unplug(0);
        vor::pads_poll();
        events.clear();
    }
}

// An axis count of 0xFFFFFFFF or a button count of 0x80000000 rejects that joystick, but detection
// carries on to id 2.
TEST_F(GamepadDeviceTest, AJoystickWithAbsurdCountsIsPassedOver) {
    joysticks.plug(0, fw::scriptedCaps(0, 0xFFFFFFFFu, 4));
    joysticks.plug(1, fw::scriptedCaps(0, 2, 0x80000000u));
    joysticks.plug(2, fw::scriptedCaps(0, 2, 4));
    vor::pads_detect();
    ASSERT_EQ(vor::pad_device_count, 1u);
    EXPECT_EQ(vor::pad_devices[0]->backend->joy_id, 2u);
}

// Four events are expected: x, both POV parts (centred to 4500 changes both), and button 0. Their
// stamps must not decrease and must lie between the two counter readings.
TEST_F(GamepadDeviceTest, EventsAreStampedWithTheCounterInSeconds) {
    ASSERT_NE(attach(0, fw::scriptedCaps(JOYCAPS_HASPOV, 2, 4)), nullptr);
    int64_t before = 0, after = 0, frequency = 0;
    fw::QueryPerformanceFrequency(&frequency);
    fw::QueryPerformanceCounter(&before);
    const auto seen = poll_after(0, [](fw::JOYINFOEX& r) {
        r.dwXpos = 0;
        r.dwPOV = 4500;
        r.dwButtons = 1;
    });
    fw::QueryPerformanceCounter(&after);
    // The layer's cached frequency must match the counter's, otherwise the seconds compared below
    // would differ in scale.
    EXPECT_EQ(vor::qpc_frequency, frequency);
    ASSERT_EQ(seen.size(), 4u) << describe(seen);
    double previous = static_cast<double>(before) / frequency;
    for (const Event& e : seen) {
        EXPECT_GE(e.timestamp, previous) << e.id;
        previous = e.timestamp;
    }
    EXPECT_LE(previous, static_cast<double>(after) / frequency);
}

} // namespace
