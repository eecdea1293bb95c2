#include "kit/caption_drag.h"

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "kit/runtime.h"
#include "kit/window_system.h"

namespace pelvaro::kit {

CaptionDrag::CaptionDrag(QWidget& frame) : frame_(frame) {}

void CaptionDrag::press(const QMouseEvent& event) {
    press_global_ = event.globalPosition();
    press_window_place_ = frame_.window()->frameGeometry().topLeft();
    if (!only_window_system_places_windows()) {
        set_state(State::pressed);
        return;
    }
    set_state(State::awaiting_window_system);
    schedule_hand_over();
}

// While the hand-over is on its way the drag watches the program's mouse input: the
// release, or a motion without the button, may reach another window, and the frame, which
// does not track the mouse, gets no motion without a button.
void CaptionDrag::set_state(State state) {
    if (state == state_)
        return;
    if (state_ == State::awaiting_window_system)
        QCoreApplication::instance()->removeEventFilter(this);
    if (state == State::awaiting_window_system)
        QCoreApplication::instance()->installEventFilter(this);
    state_ = state;
}

bool CaptionDrag::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (!static_cast<QMouseEvent*>(event)->buttons().testFlag(Qt::LeftButton))
        end();
    return false;
}

// Runs after the press handler has returned, and is dropped with the frame.
void CaptionDrag::schedule_hand_over() {
    QMetaObject::invokeMethod(
        &frame_, [this] { hand_over(); }, Qt::QueuedConnection);
}

void CaptionDrag::hand_over() {
    if (state_ != State::awaiting_window_system || program_ending())
        return;
    // Input the platform has read but not delivered yet, a release among it, goes first:
    // the window system ties a move to the latest input the program has read.
    if (QWindowSystemInterface::windowSystemEventsQueued() > 0) {
        schedule_hand_over();
        return;
    }
    QWidget& window = *frame_.window();
    // A window held under a modal box, or hidden, gets no release.
    if (!window.isVisible() || !window.isEnabled()) {
        end();
        return;
    }
    QWindow* handle = window.windowHandle();
    const bool taken = handle && start_system_move(*handle);
    set_state(taken ? State::by_window_system : State::pressed);
}

void CaptionDrag::motion(const QMouseEvent& event) {
    if (state_ == State::none)
        return;
    // A move without the button is past a release the frame never got.
    if (!event.buttons().testFlag(Qt::LeftButton)) {
        end();
        return;
    }
    if (state_ != State::pressed && state_ != State::by_frame)
        return;
    const QPointF moved = event.globalPosition() - press_global_;
    if (state_ == State::pressed) {
        if (moved.toPoint().manhattanLength() < QApplication::startDragDistance())
            return;
        set_state(State::by_frame);
    }
    // The grabbed point stays under the pointer: the window moves by what the pointer has
    // moved since the press, the motions before the drag started included.
    frame_.window()->move(press_window_place_ + moved.toPoint());
}

}  // namespace pelvaro::kit
