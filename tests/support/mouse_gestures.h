#pragma once

// A user's hand on the mouse over a top-level window, step by step: the press, the
// pointer moved with the button held, the release and the pointer moved with no button
// held. Every event arrives at the top-level window with the pointer at a place on the
// screen, so the point in the window follows wherever the window is by then. Qt only; GUI
// tests include it (with Qt6::GuiPrivate, for the platform's queue).
//
// A gesture reaches the program one of three ways:
// - played by a slow hand: each step arrives, and the program handles it and everything
//   it caused (its posted calls among it), before the next step comes;
// - delivered in one go: every step arrives before the program gets back to its event
//   loop, as the events the platform read in one go are, and then the program handles
//   what they caused;
// - queued together: the steps wait in the program's queue while it is busy, and all of
//   them arrive the next time pending events are processed, before the calls the first
//   of them posts.
// A single step can also be left in the platform's queue: read from the window system but
// not delivered yet.

#include <qpa/qwindowsysteminterface.h>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace pelvaro::testing {

enum class Hand { press, move_held, release, move_free };

// One step of a gesture; `at` is where the pointer is, from the press point.
struct HandStep {
    Hand what;
    QPoint at;
};

using Gesture = std::vector<HandStep>;

// How many hand steps the helpers below have delivered to a window in this process so far.
// A test reads it before and during a gesture to tell how many of the gesture's steps the
// program had been given at some moment. A step left in the platform's queue is not
// counted.
inline int& hand_steps_delivered() {
    static int count = 0;
    return count;
}

namespace detail {

struct MouseEventArgs {
    QPointF local;
    QPointF global;
    Qt::MouseButtons buttons;
    Qt::MouseButton button;
    QEvent::Type type;
    ulong timestamp;
};

inline MouseEventArgs hand_step_event(QWindow& handle, QPoint global, Hand what) {
    static ulong timestamp = 5000000;
    timestamp += 500;  // far apart, so two presses never make a double click
    const bool held = what == Hand::press || what == Hand::move_held;
    const bool moves = what == Hand::move_held || what == Hand::move_free;
    const QEvent::Type type = moves                 ? QEvent::MouseMove
                              : what == Hand::press ? QEvent::MouseButtonPress
                                                    : QEvent::MouseButtonRelease;
    return {handle.mapFromGlobal(global),          global, held ? Qt::LeftButton : Qt::NoButton,
            moves ? Qt::NoButton : Qt::LeftButton, type,   timestamp};
}

inline void deliver_hand_step(QWindow& handle, QPoint global, Hand what) {
    const MouseEventArgs e = hand_step_event(handle, global, what);
    qt_handleMouseEvent(&handle, e.local, e.global, e.buttons, e.button, e.type, Qt::NoModifier,
                        static_cast<int>(e.timestamp));
    ++hand_steps_delivered();
}

}  // namespace detail

// Lets the program handle the events waiting for it, and those they cause in turn (the
// calls they post among them), until it would wait for more: what a program does between
// the steps of a slow hand.
inline void let_program_idle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    }
}

// Delivers `step` over the top-level `window` from `from` (a point of the window); nothing
// it caused runs before pending events are next processed.
inline void deliver_step(QWidget& window, QPoint from, const HandStep& step) {
    QWindow& handle = *window.windowHandle();
    detail::deliver_hand_step(handle, handle.mapToGlobal(from) + step.at, step.what);
}

// Plays `gesture` over the top-level `window` from `from` (a point of the window) as a slow
// hand: each step arrives, and the program handles what it caused, before the next.
inline void play_gesture(QWidget& window, QPoint from, const Gesture& gesture) {
    QWindow& handle = *window.windowHandle();
    const QPoint start = handle.mapToGlobal(from);
    for (const HandStep& step : gesture) {
        detail::deliver_hand_step(handle, start + step.at, step.what);
        let_program_idle();
    }
}

// Delivers every step of `gesture` before the program gets back to its event loop, then
// lets the program handle what they caused.
inline void deliver_gesture_in_one_go(QWidget& window, QPoint from, const Gesture& gesture) {
    QWindow& handle = *window.windowHandle();
    const QPoint start = handle.mapToGlobal(from);
    for (const HandStep& step : gesture)
        detail::deliver_hand_step(handle, start + step.at, step.what);
    let_program_idle();
}

// Queues `gesture` over the top-level `window` from `from`: nothing of it arrives before
// pending events are next processed, and then all of it does, in order.
inline void queue_gesture(QWidget& window, QPoint from, const Gesture& gesture) {
    QPointer<QWindow> handle = window.windowHandle();
    if (!handle)
        return;
    const QPoint start = handle->mapToGlobal(from);
    for (const HandStep& step : gesture) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [handle, global = start + step.at, what = step.what] {
                if (handle)
                    detail::deliver_hand_step(*handle, global, what);
            },
            Qt::QueuedConnection);
    }
}

// Leaves `step` over the top-level `window`, from `from`, in the platform's queue, as the
// window system's input the platform has read and not delivered yet: the program's event
// loop delivers it.
inline void leave_in_platform_queue(QWidget& window, QPoint from, const HandStep& step) {
    QWindow& handle = *window.windowHandle();
    const detail::MouseEventArgs e =
        detail::hand_step_event(handle, handle.mapToGlobal(from) + step.at, step.what);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        &handle, e.timestamp, e.local, e.global, e.buttons, e.button, e.type);
}

// A press, the pointer moved by `by` in `steps` even steps with the button held, and the
// release there.
inline Gesture drag_gesture(QPoint by, int steps = 5) {
    Gesture gesture{{Hand::press, {}}};
    for (int step = 1; step <= steps; ++step)
        gesture.push_back({Hand::move_held, by * step / steps});
    gesture.push_back({Hand::release, by});
    return gesture;
}

// Drags the top-level `window` from its point `from` by `by`.
inline void drag_window(QWidget& window, QPoint from, QPoint by, int steps = 5) {
    play_gesture(window, from, drag_gesture(by, steps));
}

}  // namespace pelvaro::testing
