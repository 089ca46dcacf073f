// gamepad_dispatcher.h -- named gamepad events: listeners (event id, callback, context) and the
// synchronous dispatch that calls them.
#pragma once

#include <cstdint>

namespace vor {

// Called for each matching listener. `sender` is the dispatcher's owner, `event_id` the text the
// dispatching caller passed, `event_data` depends on the id, `context` is the registration's.
// The results of all callbacks of one dispatch are or-ed into the dispatch's result.
typedef bool (*GamepadEventCallback)(void* sender, const char* event_id, void* event_data,
                                     void* context);

struct GamepadListener {
    char* event_id; // the dispatcher's own heap copy, with its terminating zero
    GamepadEventCallback callback;
    void* context; // not owned
};

struct GamepadDispatcher {
    void* owner;               // passed to every callback as sender; not owned
    int32_t listener_count;    // slots in use, in registration order
    int32_t listener_capacity; // slots allocated: 1 at creation, doubled when full, never reduced
    GamepadListener* listeners;
    // The operations, called through the record with the record as first argument.
    void (*dispose)(GamepadDispatcher* dispatcher);
    void (*register_listener)(GamepadDispatcher* dispatcher, const char* event_id,
                              GamepadEventCallback callback, void* context);
    void (*unregister_listener)(GamepadDispatcher* dispatcher, const char* event_id,
                                GamepadEventCallback callback);
    bool (*dispatch_event)(GamepadDispatcher* dispatcher, const char* event_id, void* event_data);
};

// A new dispatcher with no listeners, from malloc; the caller disposes it and then frees it with
// free. Null when memory runs out.
GamepadDispatcher* dispatcher_create(void* owner);

// The process-wide dispatcher (owner null) of the attach and removal events, created at the first
// call and never freed. Null only if memory ran out at every call so far.
GamepadDispatcher* global_dispatcher();

// Adds a listener; nothing is compared, so a pair registered twice is called twice.
void dispatcher_register(GamepadDispatcher* dispatcher, const char* event_id,
                         GamepadEventCallback callback, void* context);
// Removes the first listener with this exact id text and this callback, whatever its context.
void dispatcher_unregister(GamepadDispatcher* dispatcher, const char* event_id,
                           GamepadEventCallback callback);
// Calls, in registration order, every listener registered at entry for exactly this id; listeners
// registered meanwhile wait for the next dispatch, and those unregistered meanwhile are still
// called. True when any callback returned true.
bool dispatcher_dispatch(GamepadDispatcher* dispatcher, const char* event_id, void* event_data);
// Frees the listeners; the record itself stays for its creator to free.
void dispatcher_dispose(GamepadDispatcher* dispatcher);

} // namespace vor
