#pragma once

// A user's hand on the mouse over a top-level window, step by step: the press, the
// pointer moved with the button held, the release and the pointer moved with no button
// held. Every event arrives at the top-level window with the pointer at a place on the
// screen, so the point in the window follows wherever the window is by then. A gesture can
// be queued whole, as the events of a hand that moved while the program was busy wait in
// its queue, and then arrive together the next time pending events are processed. Qt only;
// GUI tests include it.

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

namespace detail {

inline void deliver_hand_step(QWindow& handle, QPoint global, Hand what) {
    static int timestamp = 5000000;
    timestamp += 500;  // far apart, so two presses never make a double click
    const bool held = what == Hand::press || what == Hand::move_held;
    const bool moves = what == Hand::move_held || what == Hand::move_free;
    const QEvent::Type type = moves                 ? QEvent::MouseMove
                              : what == Hand::press ? QEvent::MouseButtonPress
                                                    : QEvent::MouseButtonRelease;
    qt_handleMouseEvent(&handle, handle.mapFromGlobal(global), global,
                        held ? Qt::LeftButton : Qt::NoButton, moves ? Qt::NoButton : Qt::LeftButton,
                        type, Qt::NoModifier, timestamp);
}

}  // namespace detail

// Plays `gesture` over the top-level `window` from `from` (a point of the window), each
// event handled before the next arrives, then lets the events it caused run.
inline void play_gesture(QWidget& window, QPoint from, const Gesture& gesture) {
    QWindow& handle = *window.windowHandle();
    const QPoint start = handle.mapToGlobal(from);
    for (const HandStep& step : gesture)
        detail::deliver_hand_step(handle, start + step.at, step.what);
    QCoreApplication::processEvents();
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
