// window_signals.h -- the window's event signals, for the few files that connect to or fire them.
#pragma once

#include "platform/window/events.h"

#include <boost/signals2/signal.hpp>

namespace fw {

// Boost.Signals2 signals under names of their own: window.h and app_basic.h only declare these,
// so the many files that use the window without its events never compile Signals2 (about four
// CPU-seconds a file).
class KeySignal : public boost::signals2::signal<void(KeyEvent)> {};
class MouseSignal : public boost::signals2::signal<void(MouseEvent)> {};
class TouchSignal : public boost::signals2::signal<void(TouchEvent)> {};
class ResizeSignal : public boost::signals2::signal<void()> {};

// What connecting a handler to one of them returns: its hold on the signal, which disconnect()
// (or a signal that goes away) ends. Copies share the one hold.
using SignalConnection = boost::signals2::connection;

// What a Window holds behind its signal accessors.
struct WindowSignals {
    KeySignal keyDown, keyUp;
    MouseSignal mouseDown, mouseUp, mouseDrag;
    TouchSignal touchesBegan, touchesMoved, touchesEnded;
    ResizeSignal resize;
};

} // namespace fw
