// test_gamepad_dispatcher.cpp -- listener lists: growth, matching, removal and dispatch snapshots.
#include "gamepad/gamepad_dispatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vor::GamepadDispatcher;

// One record per callback invocation. event_id keeps the exact pointer the callback received, so a
// test can tell the caller's text apart from the dispatcher's stored copy.
struct Call {
    void* sender;
    const char* event_id; // the pointer the callback got
    void* event_data;
    void* context;
};

// One log shared by every callback below. SetUp clears it, and each test clears it again before a
// dispatch whose calls it checks.
std::vector<Call> calls;

// The returned true feeds the dispatcher's result: dispatch reports true when any called callback
// returned true.
bool record_true(void* sender, const char* event_id, void* event_data, void* context) {
    calls.push_back({sender, event_id, event_data, context});
    return true;
}

bool record_false(void* sender, const char* event_id, void* event_data, void* context) {
    calls.push_back({sender, event_id, event_data, context});
    return false;
}

// Turns a small integer into a distinct pointer value that is never dereferenced, so the context
// alone shows which registration was called and in what order.
void* tag(int n) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(n));
}

std::vector<void*> called_contexts() {
    std::vector<void*> contexts;
    for (const Call& call : calls)
        contexts.push_back(call.context);
    return contexts;
}

class DispatcherTest : public ::testing::Test {
protected:
    // The owner's address is given at creation, so each callback's sender can be compared with
    // &owner.
    void SetUp() override {
        calls.clear();
        d = vor::dispatcher_create(&owner);
        ASSERT_NE(d, nullptr);
    }
    // dispose is reached through d itself, so it must run before free releases the struct.
    void TearDown() override {
        d->dispose(d);
        free(d);
    }

    void add(const char* id, vor::GamepadEventCallback callback, int context) {
        d->register_listener(d, id, callback, tag(context));
    }
    bool dispatch(const char* id, void* data = nullptr) { return d->dispatch_event(d, id, data); }

    int owner = 0;
    GamepadDispatcher* d = nullptr;
};

TEST_F(DispatcherTest, CreationGivesOneSlotAndTheFourOperations) {
    EXPECT_EQ(d->owner, &owner);
    EXPECT_EQ(d->listener_count, 0);
    EXPECT_EQ(d->listener_capacity, 1);
    EXPECT_NE(d->listeners, nullptr);
    EXPECT_EQ(d->dispose, &vor::dispatcher_dispose);
    EXPECT_EQ(d->register_listener, &vor::dispatcher_register);
    EXPECT_EQ(d->unregister_listener, &vor::dispatcher_unregister);
    EXPECT_EQ(d->dispatch_event, &vor::dispatcher_dispatch);
}

// Capacity after each registration; the listeners keep their order through every reallocation,
// and a dispatch to more listeners than fit on the stack still calls them all in order.
TEST_F(DispatcherTest, CapacityDoublesWhenFullAndOrderSurvives) {
    // Growth happens only when the count equals the capacity, by doubling: registration 2 finds
    // 1/1 and grows to 2, registration 3 grows to 4, registration 5 to 8, 9 to 16 and 17 to 32.
    // Registrations 4, 6 to 8 and 10 to 16 fit without growth.
    const int expected_capacity[] = {1,  2,  4,  4,  8,  8,  8,  8,  16,
                                     16, 16, 16, 16, 16, 16, 16, 32, 32};
    std::vector<void*> expected_order;
    for (int n = 1; n <= 18; ++n) {
        add("E", record_true, n);
        expected_order.push_back(tag(n));
        EXPECT_EQ(d->listener_count, n);
        EXPECT_EQ(d->listener_capacity, expected_capacity[n - 1]) << "after registration " << n;
    }
    // Eighteen listeners on one id, all returning true, so the result is true and the log must
    // list tags 1 to 18 in registration order.
    EXPECT_TRUE(dispatch("E"));
    EXPECT_EQ(called_contexts(), expected_order);
}

TEST_F(DispatcherTest, DuplicatesAreSeparateListenersAndUnregisterTakesTheEarlierOne) {
    add("E", record_true, 1);
    add("E", record_true, 2);
    dispatch("E");
    EXPECT_EQ(called_contexts(), (std::vector<void*>{tag(1), tag(2)}));

    // The context is not compared: this removes the registration with context 1.
    calls.clear();
    d->unregister_listener(d, "E", record_true);
    dispatch("E");
    EXPECT_EQ(called_contexts(), (std::vector<void*>{tag(2)}));
}

// After five registrations the capacity is 8 (1, 2, 4, 4, 8), which the final check expects to
// stay unchanged.
TEST_F(DispatcherTest, UnregisterRemovesOnlyTheFirstExactMatchAndClosesTheGap) {
    add("A", record_true, 1);
    add("B", record_true, 2);
    add("A", record_false, 3);
    add("A", record_true, 4);
    add("AB", record_true, 5);

    struct Case {
        const char* id;
        vor::GamepadEventCallback callback;
    };
    // Right id with another callback, right callback with another id, a prefix, another case.
    const Case no_match[] = {{"B", record_false},
                             {"C", record_true},
                             {"", record_true},
                             {"a", record_true},
                             {"A ", record_true}};
    // A removal needs both an exact id match and the same callback pointer, so each of these
    // leaves all five listeners in place.
    for (const Case& c : no_match) {
        d->unregister_listener(d, c.id, c.callback);
        EXPECT_EQ(d->listener_count, 5) << "unregister \"" << c.id << "\"";
    }

    // Removes context 1, the first "A" with record_true, not context 4. Context 3 has the other
    // callback and stays, and slots 1 to 4 shift down by one.
    d->unregister_listener(d, "A", record_true);
    ASSERT_EQ(d->listener_count, 4);
    const void* expected[] = {tag(2), tag(3), tag(4), tag(5)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->listeners[i].context, expected[i]) << "slot " << i;
    EXPECT_EQ(d->listener_capacity, 8); // never reduced
}

TEST_F(DispatcherTest, IdsMatchByteForByteAndAreCopiedAtRegistration) {
    char id[] = "GAMEPAD_EVENT_BUTTON_DOWN";
    add(id, record_true, 1);
    // The stored id is a copy: its pointer differs from the caller's buffer, so the strcpy below
    // cannot change what is matched.
    EXPECT_NE(d->listeners[0].event_id, id);
    std::strcpy(id, "GAMEPAD_EVENT_BUTTON_UP"); // the caller's text may change afterwards

    struct Case {
        const char* dispatched;
        bool calls_listener;
    };
    // Differences in case, in one letter, in length either way, a changed suffix and the empty
    // text each prevent a match.
    const Case cases[] = {
        {"GAMEPAD_EVENT_BUTTON_DOWN", true},
        {"gamepad_event_button_down", false},
        {"GAMEPAD_EVENT_BUTTON_DOWn", false},
        {"GAMEPAD_EVENT_BUTTON", false},
        {"GAMEPAD_EVENT_BUTTON_DOWN_", false},
        {"GAMEPAD_EVENT_BUTTON_UP", false},
        {"", false},
    };
    for (const Case& c : cases) {
        calls.clear();
        // A text of its own, so that matching cannot rest on pointer equality.
        std::string dispatched = c.dispatched;
        EXPECT_EQ(dispatch(dispatched.c_str()), c.calls_listener) << c.dispatched;
        ASSERT_EQ(calls.size(), c.calls_listener ? 1u : 0u) << c.dispatched;
        if (c.calls_listener) {
            EXPECT_EQ(calls[0].event_id, dispatched.c_str()) << "the caller's text, not the copy";
        }
    }
}

TEST_F(DispatcherTest, ResultIsTrueWhenAnyCalledCallbackReturnsTrue) {
    int data = 0;
    // With no listener registered at all, the result is false.
    EXPECT_FALSE(dispatch("E")); // no listeners at all
    add("E", record_false, 1);
    add("F", record_true, 2);
    // Only record_false is registered for "E", so the result is false. The "F" listener is never
    // called for "E" or "G".
    EXPECT_FALSE(dispatch("E", &data));
    EXPECT_FALSE(dispatch("G"));
    add("E", record_true, 3);
    add("E", record_false, 4);
    calls.clear();
    // Context 3 returns true and context 4 returns false after it, yet the result stays true.
    EXPECT_TRUE(dispatch("E", &data));
    // A true result does not stop the dispatch; every call gets the owner and the data.
    ASSERT_EQ(called_contexts(), (std::vector<void*>{tag(1), tag(3), tag(4)}));
    for (const Call& call : calls) {
        EXPECT_EQ(call.sender, &owner);
        EXPECT_EQ(call.event_data, &data);
    }
}

// Listeners that change the list of the dispatcher that is calling them.
GamepadDispatcher* dispatching = nullptr;

// Runs during a dispatch of "E". It removes itself and the first "E" listener with record_true,
// which is context 2.
bool unregister_self_and_later(void* sender, const char* event_id, void* event_data,
                               void* context) {
    record_true(sender, event_id, event_data, context);
    dispatching->unregister_listener(dispatching, "E", unregister_self_and_later);
    dispatching->unregister_listener(dispatching, "E", record_true);
    return true;
}

// Adds a new "E" listener with context 99 while the dispatch is still running.
bool register_another(void* sender, const char* event_id, void* event_data, void* context) {
    record_true(sender, event_id, event_data, context);
    dispatching->register_listener(dispatching, "E", record_true, tag(99));
    return true;
}

TEST_F(DispatcherTest, DispatchCallsTheListenersRegisteredAtItsStartExactlyOnce) {
    dispatching = d;
    add("E", unregister_self_and_later, 1);
    add("E", record_true, 2);
    add("E", register_another, 3);
    // The removed listeners' id copies are freed during the dispatch; the sanitizer build shows
    // any read of them.
    dispatch("E");
    // Context 2 is still called although context 1 removed it first, and 99 is not called. Both
    // follow from working over the listeners present when the dispatch began.
    EXPECT_EQ(called_contexts(), (std::vector<void*>{tag(1), tag(2), tag(3)}));
    // Contexts 3 and 99 are left, in that order, as the second dispatch shows.
    ASSERT_EQ(d->listener_count, 2);

    calls.clear();
    dispatch("E");
    EXPECT_EQ(called_contexts(), (std::vector<void*>{tag(3), tag(99)}));
}

// Runs without the fixture, so it clears the log itself. It unregisters afterwards, because the
// global dispatcher persists across the process's tests.
TEST(GlobalDispatcher, IsCreatedOnceWithNoOwnerSoTheSenderIsNull) {
    GamepadDispatcher* global = vor::global_dispatcher();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(vor::global_dispatcher(), global);
    EXPECT_EQ(global->owner, nullptr);

    calls.clear();
    global->register_listener(global, "GLOBAL_TEST", record_true, tag(7));
    global->dispatch_event(global, "GLOBAL_TEST", nullptr);
    global->unregister_listener(global, "GLOBAL_TEST", record_true);
    ASSERT_EQ(calls.size(), 1u);
    // The global dispatcher has no owner, so each callback receives a null sender.
    EXPECT_EQ(calls[0].sender, nullptr);
    EXPECT_EQ(calls[0].context, tag(7));
}

} // namespace
