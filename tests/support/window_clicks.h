#pragma once

// A user's hand on the program's windows: clicks and close requests that arrive at a
// top-level window at a point, so that the window's own hit test picks the control, as
// it does for a real mouse. Qt only; GUI tests include it.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace pelvaro::testing {

// The point `local` of `control`, in the coordinates of its top-level window.
inline QPoint window_point(const QWidget& control, QPoint local) {
    return control.mapTo(control.window(), local);
}

// The centre of `control`, in the coordinates of its top-level window.
inline QPoint window_point(const QWidget& control) {
    return window_point(control, control.rect().center());
}

// The centre of `area` (in `control`'s coordinates), in its top-level window's coordinates.
inline QPoint window_point(const QWidget& control, const QRect& area) {
    return window_point(control, area.center());
}

// What the window's own hit test finds at `point` (its coordinates): the deepest visible
// child there that takes the mouse, or the window itself.
inline QWidget* widget_at(QWidget& window, QPoint point) {
    QWidget* found = window.childAt(point);
    return found ? found : &window;
}

// Whether a click at `point` of `window` reaches `control` (the control or one of its
// children is what the hit test finds).
inline bool click_reaches(QWidget& window, QPoint point, const QWidget& control) {
    const QWidget* found = widget_at(window, point);
    return found == &control || control.isAncestorOf(found);
}

// Presses and releases the left button at `point` of the top-level `window`, as the
// window system delivers a click, then lets the events it caused run.
inline void click_window_at(QWidget& window, QPoint point) {
    QWindow* handle = window.windowHandle();
    if (!handle)
        return;
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, point);
}

// Clicks the centre of `control` through its top-level window.
inline void click_control(QWidget& control) {
    click_window_at(*control.window(), window_point(control));
}

namespace detail {

inline void deliver_mouse(QWindow* handle, QPoint point, QEvent::Type type,
                          Qt::MouseButtons buttons) {
    static int timestamp = 1000000;
    timestamp += 500;  // far apart, so two queued clicks never make a double click
    qt_handleMouseEvent(handle, point, handle->mapToGlobal(point), buttons, Qt::LeftButton, type,
                        Qt::NoModifier, timestamp);
}

}  // namespace detail

// Queues a click at `point` of the top-level `window`: the press and the release each
// arrive as their own event the next time pending events are processed, wherever that
// happens (inside a handler's nested pump, say). Nothing runs before then.
inline void queue_click_at(QWidget& window, QPoint point) {
    QPointer<QWindow> handle = window.windowHandle();
    if (!handle)
        return;
    QObject* context = QCoreApplication::instance();
    QMetaObject::invokeMethod(
        context,
        [handle, point] {
            if (handle)
                detail::deliver_mouse(handle, point, QEvent::MouseButtonPress, Qt::LeftButton);
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        context,
        [handle, point] {
            if (handle)
                detail::deliver_mouse(handle, point, QEvent::MouseButtonRelease, Qt::NoButton);
        },
        Qt::QueuedConnection);
}

// Queues a click on the centre of `control`, through its top-level window.
inline void queue_click_control(QWidget& control) {
    queue_click_at(*control.window(), window_point(control));
}

// Queues the system's close command for the top-level `window` (what a window manager
// sends when the user closes it from outside the window).
inline void queue_close_request(QWidget& window) {
    if (QWindow* handle = window.windowHandle())
        QCoreApplication::postEvent(handle, new QCloseEvent);
}

}  // namespace pelvaro::testing
