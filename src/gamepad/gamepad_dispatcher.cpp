// gamepad_dispatcher.cpp -- listener lists and their dispatch.
#include "gamepad/gamepad_dispatcher.h"

#include <cstdlib>
#include <cstring>

namespace vor {

namespace {

GamepadDispatcher* the_global_dispatcher = nullptr;

// What a dispatch calls, fixed when it starts.
struct SnapshotEntry {
    GamepadEventCallback callback;
    void* context;
};

// Most dispatches reach a handful of listeners; only longer lists need the heap.
const int32_t SNAPSHOT_ON_STACK = 16;

} // namespace

GamepadDispatcher* dispatcher_create(void* owner) {
    GamepadDispatcher* dispatcher = (GamepadDispatcher*)malloc(sizeof(GamepadDispatcher));
    if (!dispatcher)
        return nullptr;
    dispatcher->listeners = (GamepadListener*)malloc(sizeof(GamepadListener));
    if (!dispatcher->listeners) {
        free(dispatcher);
        return nullptr;
    }
    dispatcher->owner = owner;
    dispatcher->listener_count = 0;
    dispatcher->listener_capacity = 1;
    dispatcher->dispose = dispatcher_dispose;
    dispatcher->register_listener = dispatcher_register;
    dispatcher->unregister_listener = dispatcher_unregister;
    dispatcher->dispatch_event = dispatcher_dispatch;
    return dispatcher;
}

GamepadDispatcher* global_dispatcher() {
    if (!the_global_dispatcher)
        the_global_dispatcher = dispatcher_create(nullptr);
    return the_global_dispatcher;
}

// Running out of memory drops the registration; nothing is reported.
void dispatcher_register(GamepadDispatcher* dispatcher, const char* event_id,
                         GamepadEventCallback callback, void* context) {
    if (!event_id)
        return;
    if (dispatcher->listener_count >= dispatcher->listener_capacity) {
        const int32_t capacity = dispatcher->listener_capacity * 2;
        GamepadListener* grown = (GamepadListener*)realloc(
            dispatcher->listeners, (size_t)capacity * sizeof(GamepadListener));
        if (!grown)
            return;
        dispatcher->listeners = grown;
        dispatcher->listener_capacity = capacity;
    }
    const size_t size = strlen(event_id) + 1;
    char* copy = (char*)malloc(size);
    if (!copy)
        return;
    memcpy(copy, event_id, size);
    GamepadListener* listener = &dispatcher->listeners[dispatcher->listener_count];
    listener->event_id = copy;
    listener->callback = callback;
    listener->context = context;
    dispatcher->listener_count++;
}

void dispatcher_unregister(GamepadDispatcher* dispatcher, const char* event_id,
                           GamepadEventCallback callback) {
    if (!event_id)
        return;
    for (int32_t i = 0; i < dispatcher->listener_count; i++) {
        GamepadListener* listener = &dispatcher->listeners[i];
        if (listener->callback != callback || strcmp(listener->event_id, event_id) != 0)
            continue;
        free(listener->event_id);
        dispatcher->listener_count--;
        memmove(listener, listener + 1,
                (size_t)(dispatcher->listener_count - i) * sizeof(GamepadListener));
        return;
    }
}

// A listener's id text never changes while it is registered, so matching the ids when the
// snapshot is taken gives the same calls as matching each entry just before its call, and the
// snapshot needs no copies of texts that a callback may free by unregistering.
bool dispatcher_dispatch(GamepadDispatcher* dispatcher, const char* event_id, void* event_data) {
    if (!event_id)
        return false;
    SnapshotEntry on_stack[SNAPSHOT_ON_STACK];
    SnapshotEntry* snapshot = on_stack;
    if (dispatcher->listener_count > SNAPSHOT_ON_STACK) {
        snapshot =
            (SnapshotEntry*)malloc((size_t)dispatcher->listener_count * sizeof(SnapshotEntry));
        if (!snapshot)
            return false; // out of memory: the event is lost
    }
    int32_t matching = 0;
    for (int32_t i = 0; i < dispatcher->listener_count; i++) {
        const GamepadListener* listener = &dispatcher->listeners[i];
        if (strcmp(listener->event_id, event_id) == 0) {
            snapshot[matching].callback = listener->callback;
            snapshot[matching].context = listener->context;
            matching++;
        }
    }
    // Read before the calls: a callback may dispose of the dispatcher.
    void* sender = dispatcher->owner;
    bool handled = false;
    for (int32_t i = 0; i < matching; i++) {
        if (snapshot[i].callback(sender, event_id, event_data, snapshot[i].context))
            handled = true;
    }
    if (snapshot != on_stack)
        free(snapshot);
    return handled;
}

void dispatcher_dispose(GamepadDispatcher* dispatcher) {
    for (int32_t i = 0; i < dispatcher->listener_count; i++)
        free(dispatcher->listeners[i].event_id);
    free(dispatcher->listeners);
}

} // namespace vor
