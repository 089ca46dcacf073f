// fuzz_dispatcher.cpp -- the gamepad event dispatcher under register, unregister and dispatch
// sequences from fuzz bytes, with callbacks that register, unregister and dispatch while a
// dispatch runs, checked step by step against a plain list of the listeners.
//
// Input: one byte for the number of contexts, then each context (result, actions), then
// operations until the input ends. Every listener's context is one of these; when called it runs
// its actions (bounded in depth and in number, so the calls stay finite).
#include "fuzz/fuzz_input.h"
#include "gamepad/gamepad_dispatcher.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using vor::GamepadDispatcher;
using vor::GamepadEventCallback;

// Three dispatchers let a callback running under one dispatcher register, unregister or dispatch
// on another, so the lists can change across dispatchers as well as within one.
constexpr int kDispatchers = 3;
// Each index is its own instantiation of callback<N>, so the dispatcher sees four distinct
// function pointers; unregistering by (id, callback) can then leave same-id listeners of another
// callback in place.
constexpr int kCallbacks = 4;
constexpr int kMaxContexts = 6;
constexpr int kMaxActions = 3;
// Over 16, so the dispatch's snapshot outgrows its stack array.
constexpr int kMaxListeners = 40;
constexpr std::size_t kMaxDepth = 3;     // dispatches nested inside callbacks
constexpr int kNestedActionBudget = 400; // actions run by callbacks, per input

// Texts that differ in a byte, in case or in length from each other; the raw texts the input
// spells add anything else.
const char* const kIds[] = {"GAMEPAD_EVENT_BUTTON_DOWN",
                            "GAMEPAD_EVENT_BUTTON_UP",
                            "GAMEPAD_EVENT_BUTTON",
                            "gamepad_event_button_down",
                            "GAMEPAD_EVENT_BUTTON_DOWN ",
                            "A",
                            ""};
// The count includes the empty text, so readId can pick it like any other entry.
constexpr unsigned kIdCount = sizeof(kIds) / sizeof(kIds[0]);

// A value of kIdCount, one past the table, takes a fresh text from the input instead, so ids
// outside the table also reach the dispatcher.
std::string readId(fuzz::ByteReader& in) {
    const unsigned which = in.below(kIdCount + 1);
    return which < kIdCount ? std::string(kIds[which]) : in.text(6);
}

// A text in a block of its own that the caller scribbles over and frees after use, so a
// dispatcher that kept the pointer instead of copying reads freed memory.
std::unique_ptr<char[]> callerCopy(const std::string& text) {
    // Copies the terminating zero too (size + 1), so the dispatcher gets a proper C string even
    // for the empty id.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Every field is read from the input whatever the kind, so each action uses the same sequence of
// reads; count matters only for RegisterMany and lies in [1, 8].
struct Action {
    enum Kind { Register, Unregister, UnregisterSelf, Dispatch, RegisterMany } kind;
    int dispatcher;
    std::string id;
    int callback;
    int context;
    int count;
};

// result is what every listener with this context returns; actions run, in order, each time such a
// listener is called.
struct Context {
    bool result;
    std::vector<Action> actions;
};

// The model's entry for one registration, kept in registration order; the id is held by value so
// matching is by content, never by address.
struct ModelListener {
    std::string id;
    int callback;
    int context;
};

// One dispatch in progress: what the model says it calls, and how far it got.
struct Frame {
    // Index into real_ and owners_ of the dispatcher this frame runs on.
    int dispatcher;
    // Address of the caller's copy handed to dispatch_event; every callback of this dispatch must
    // receive exactly this pointer.
    const char* idPointer;
    void* data;
    // The model's listeners matching the id when the dispatch began, in order; callbacks are
    // checked against it, so listeners added during the dispatch must not be called and listeners
    // removed during it still must be.
    std::vector<ModelListener> snapshot;
    std::size_t next = 0;
};

// current points at the running Run only between the start and end of play(); the callback
// templates reach onCall through it.
class Run;
Run* current = nullptr;

template <int N> bool callback(void* sender, const char* id, void* data, void* context);

// Used both to register and to compare against the dispatcher's stored pointers in checkStructure.
const GamepadEventCallback kCallbackTable[kCallbacks] = {callback<0>, callback<1>, callback<2>,
                                                         callback<3>};

class Run {
public:
    // capacity_ starts at 1 because checkStructure expects a freshly created dispatcher to report
    // a listener_capacity of 1.
    explicit Run(fuzz::ByteReader& in) : in_(in) {
        for (int d = 0; d < kDispatchers; ++d) {
            real_[d] = vor::dispatcher_create(&owners_[d]);
            FUZZ_CHECK(real_[d] != nullptr, "dispatcher_create gave null");
            capacity_[d] = 1;
        }
        // Between 1 and kMaxContexts contexts, so contextIndex() always has at least one to choose
        // from.
        const int contexts = 1 + static_cast<int>(in.below(kMaxContexts));
        contexts_.resize(static_cast<std::size_t>(contexts));
        for (Context& context : contexts_) {
            // Bit 0 gives the result and the remaining bits, taken modulo 4, the number of
            // actions: head 0x0B gives result true and (0x0B >> 1) % 4 = 1 action.
            const std::uint8_t head = in.byte();
            context.result = (head & 1) != 0;
            const int actions = (head >> 1) % (kMaxActions + 1);
            for (int i = 0; i < actions; ++i)
                context.actions.push_back(readAction(contexts));
        }
        // Checked before any operation, so a dispatcher that does not start empty with capacity 1
        // fails at once.
        checkStructure();
    }

    ~Run() {
        // What the dispatchers own goes with dispose; LeakSanitizer reports any id copy left.
        for (GamepadDispatcher* d : real_) {
            // dispose releases what the dispatcher holds; the dispatcher block itself is then
            // released with free.
            d->dispose(d);
            std::free(d);
        }
    }

    // Each operation is chosen by below(5) and followed by a full comparison of every dispatcher
    // with the model.
    void play() {
        while (!in_.empty()) {
            switch (in_.below(5)) {
            case 0: {
                const int d = static_cast<int>(in_.below(kDispatchers));
                const std::string id = readId(in_);
                const int cb = static_cast<int>(in_.below(kCallbacks));
                registerListener(d, id, cb, contextIndex(), 1);
                break;
            }
            case 1: {
                const int d = static_cast<int>(in_.below(kDispatchers));
                const std::string id = readId(in_);
                unregisterListener(d, id, static_cast<int>(in_.below(kCallbacks)));
                break;
            }
            case 2: {
                const int d = static_cast<int>(in_.below(kDispatchers));
                dispatch(d, readId(in_));
                break;
            }
            case 3: {
                const int d = static_cast<int>(in_.below(kDispatchers));
                const std::string id = readId(in_);
                const int cb = static_cast<int>(in_.below(kCallbacks));
                // Registers 1 to 24 copies at once, which quickly drives a list to the
                // kMaxListeners cap and through several capacity doublings.
                registerListener(d, id, cb, contextIndex(), 1 + static_cast<int>(in_.below(24)));
                break;
            }
            default: {
                // Unregistering what was never registered changes nothing.
                const int d = static_cast<int>(in_.below(kDispatchers));
                const std::string id = in_.text(6);
                unregisterListener(d, id, static_cast<int>(in_.below(kCallbacks)));
                break;
            }
            }
            checkStructure();
        }
    }

    // Every call must belong to the innermost dispatch in progress and match the next entry of its
    // snapshot in callback and context, with the dispatcher's owner as sender and the dispatch's
    // own id pointer and data.
    bool onCall(int cb, void* sender, const char* id, void* data, void* context) {
        FUZZ_CHECK(!frames_.empty(), "a callback ran outside any dispatch");
        Frame& frame = frames_.back();
        FUZZ_CHECK(frame.next < frame.snapshot.size(),
                   "more calls than matching listeners at the dispatch's start (" +
                       std::to_string(frame.snapshot.size()) + ")");
        // Copied, not referenced: the actions below may push frames and reallocate frames_, which
        // would invalidate a reference into the snapshot.
        const ModelListener expected = frame.snapshot[frame.next++];
        FUZZ_CHECK(cb == expected.callback, "callback " + std::to_string(cb) + " called where " +
                                                std::to_string(expected.callback) + " was due");
        FUZZ_CHECK(context == &contexts_[static_cast<std::size_t>(expected.context)],
                   "wrong context for the listener due");
        FUZZ_CHECK(sender == &owners_[frame.dispatcher], "sender is not the dispatcher's owner");
        FUZZ_CHECK(id == frame.idPointer, "event id is not the text the dispatching caller passed");
        FUZZ_CHECK(data == frame.data, "event data is not what was dispatched");

        const int dispatcher = frame.dispatcher;
        // This reference stays valid because contexts_ is never resized after construction.
        const Context& own = contexts_[static_cast<std::size_t>(expected.context)];
        // `frame` may move when an action dispatches; nothing below uses it.
        for (const Action& action : own.actions) {
            // The budget is shared by every callback of the whole input; once it is spent,
            // callbacks only return their result.
            if (nestedBudget_ <= 0)
                break;
            --nestedBudget_;
            switch (action.kind) {
            case Action::Register:
            case Action::RegisterMany:
                registerListener(action.dispatcher, action.id, action.callback, action.context,
                                 action.kind == Action::Register ? 1 : action.count);
                break;
            case Action::Unregister:
                unregisterListener(action.dispatcher, action.id, action.callback);
                break;
            case Action::UnregisterSelf:
                // Removes a listener with this listener's dispatcher, id and callback, which in
                // both the model and the dispatcher is the first such registration and may be an
                // earlier copy rather than this one.
                unregisterListener(dispatcher, expected.id, cb);
                break;
            case Action::Dispatch:
                // frames_ includes the outermost dispatch, so with kMaxDepth 3 at most three
                // dispatches are ever in progress at once.
                if (frames_.size() < kMaxDepth)
                    dispatch(action.dispatcher, action.id);
                break;
            }
        }
        return own.result;
    }

private:
    int contextIndex() {
        return static_cast<int>(in_.below(static_cast<unsigned>(contexts_.size())));
    }

    // below(5) covers the five kinds exactly; the context index is limited to the number of
    // contexts being built, since contexts_ is not sized yet.
    Action readAction(int contexts) {
        Action a;
        a.kind = static_cast<Action::Kind>(in_.below(5));
        a.dispatcher = static_cast<int>(in_.below(kDispatchers));
        a.id = readId(in_);
        a.callback = static_cast<int>(in_.below(kCallbacks));
        a.context = static_cast<int>(in_.below(static_cast<unsigned>(contexts)));
        a.count = 1 + static_cast<int>(in_.below(8));
        return a;
    }

    // Stops as soon as the dispatcher's model holds kMaxListeners entries. The model doubles its
    // capacity when a push finds it full: sizes 0, 1, 2, 4, ... 32 lead to capacities 1, 2, 4, 8,
    // ... 64, so 40 listeners mean 64, and it never shrinks on unregister.
    void registerListener(int d, const std::string& id, int cb, int context, int copies) {
        GamepadDispatcher* real = real_[d];
        for (int i = 0; i < copies; ++i) {
            if (model_[d].size() >= static_cast<std::size_t>(kMaxListeners))
                return;
            std::unique_ptr<char[]> text = callerCopy(id);
            real->register_listener(real, text.get(), kCallbackTable[cb],
                                    &contexts_[static_cast<std::size_t>(context)]);
            // Overwrites the caller's text right after registering and frees it on return, so a
            // dispatcher that kept the pointer would hold '#' bytes and fail checkStructure, or
            // read freed memory.
            std::memset(text.get(), '#', id.size());
            if (model_[d].size() >= static_cast<std::size_t>(capacity_[d]))
                capacity_[d] *= 2;
            model_[d].push_back({id, cb, context});
        }
    }

    // The model removes only the first entry with this id and callback, whatever its context; the
    // dispatcher must remove the same one for the lists to keep matching.
    void unregisterListener(int d, const std::string& id, int cb) {
        GamepadDispatcher* real = real_[d];
        std::unique_ptr<char[]> text = callerCopy(id);
        real->unregister_listener(real, text.get(), kCallbackTable[cb]);
        std::vector<ModelListener>& list = model_[d];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id == id && it->callback == cb) {
                list.erase(it);
                break;
            }
        }
    }

    // The snapshot and the expected result are built from the model before the real dispatch
    // starts, so changes made by callbacks do not affect them.
    void dispatch(int d, const std::string& id) {
        Frame frame;
        frame.dispatcher = d;
        for (const ModelListener& listener : model_[d]) {
            if (listener.id == id)
                frame.snapshot.push_back(listener);
        }
        // The or of all matching listeners' results, with no early stop: the checks below require
        // every matching listener to be called even after one has returned true.
        bool expectedResult = false;
        for (const ModelListener& listener : frame.snapshot)
            expectedResult |= contexts_[static_cast<std::size_t>(listener.context)].result;
        std::unique_ptr<char[]> text = callerCopy(id);
        frame.idPointer = text.get();
        // Opaque to the dispatcher, which must hand it on untouched; distinct for each dispatch.
        frame.data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(++dispatches_) * 16);
        const std::size_t due = frame.snapshot.size();
        frames_.push_back(std::move(frame));
        GamepadDispatcher* real = real_[d];
        const bool result = real->dispatch_event(real, text.get(), frames_.back().data);
        // Every listener in the snapshot must have been called exactly once, in order.
        FUZZ_CHECK(frames_.back().next == due, std::to_string(frames_.back().next) + " of " +
                                                   std::to_string(due) +
                                                   " matching listeners called");
        FUZZ_CHECK(result == expectedResult, "dispatch result is not the or of the callbacks'");
        frames_.pop_back();
    }

    // Compares each dispatcher's raw fields, including its listener array entry by entry, with the
    // model and the capacity the model predicts.
    void checkStructure() const {
        for (int d = 0; d < kDispatchers; ++d) {
            const GamepadDispatcher* real = real_[d];
            const std::vector<ModelListener>& list = model_[d];
            FUZZ_CHECK(real->owner == &owners_[d], "owner changed");
            FUZZ_CHECK(real->dispose == vor::dispatcher_dispose &&
                           real->register_listener == vor::dispatcher_register &&
                           real->unregister_listener == vor::dispatcher_unregister &&
                           real->dispatch_event == vor::dispatcher_dispatch,
                       "an operation pointer changed");
            FUZZ_CHECK(real->listener_count == static_cast<std::int32_t>(list.size()),
                       "listener_count " + std::to_string(real->listener_count) + ", expected " +
                           std::to_string(list.size()));
            FUZZ_CHECK(real->listener_capacity == capacity_[d],
                       "listener_capacity " + std::to_string(real->listener_capacity) +
                           ", expected " + std::to_string(capacity_[d]));
            for (std::size_t i = 0; i < list.size(); ++i) {
                const vor::GamepadListener& l = real->listeners[i];
                // Compared by content, because the dispatcher is expected to hold its own copy of
                // the id.
                FUZZ_CHECK(l.event_id != nullptr && list[i].id == l.event_id,
                           "listener " + std::to_string(i) + " holds another id");
                FUZZ_CHECK(l.callback == kCallbackTable[list[i].callback],
                           "listener " + std::to_string(i) + " holds another callback");
                FUZZ_CHECK(l.context == &contexts_[static_cast<std::size_t>(list[i].context)],
                           "listener " + std::to_string(i) + " holds another context");
            }
        }
    }

    fuzz::ByteReader& in_;
    // Used only for their distinct addresses, which serve as the dispatchers' owners and senders.
    char owners_[kDispatchers] = {};
    GamepadDispatcher* real_[kDispatchers] = {};
    std::vector<ModelListener> model_[kDispatchers];
    std::int32_t capacity_[kDispatchers] = {};
    std::vector<Context> contexts_; // never resized after construction: listeners point into it
    // Stack of the dispatches in progress; the innermost one is at the back.
    std::vector<Frame> frames_;
    int nestedBudget_ = kNestedActionBudget;
    std::uintptr_t dispatches_ = 0;
};

template <int N> bool callback(void* sender, const char* id, void* data, void* context) {
    return current->onCall(N, sender, id, data, context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The process-wide dispatcher is made once, with no owner, and stays the same.
    GamepadDispatcher* global = vor::global_dispatcher();
    FUZZ_CHECK(global != nullptr && global->owner == nullptr, "global dispatcher");
    FUZZ_CHECK(vor::global_dispatcher() == global, "a second global dispatcher");

    fuzz::ByteReader in(data, size);
    // Nothing is dispatched while the constructor reads the contexts, so current is set only
    // afterwards, before any callback can run.
    Run run(in);
    current = &run;
    run.play();
    current = nullptr;
    return 0;
}
