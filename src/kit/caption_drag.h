#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

class QMouseEvent;
class QWidget;

namespace pelvaro::kit {

// A drag of a window by its frame's caption bar, from the press on the bar to the release.
//
// Where the program places its windows (X11, offscreen) the frame moves the window itself.
// A press becomes a drag once the pointer has moved the platform's start-drag distance
// with the button held, so a click that jiggles a pixel moves nothing; the grabbed point
// then stays under the pointer until the release. The window manager is never handed the
// move: an X window manager handed a move whose button is already up (a click, or a drag
// queued while the program was busy) follows the free pointer until the next click.
//
// Where only the window system places windows (Wayland) the move is handed to it at the
// press: some compositors start a move where the pointer is when the request comes, and
// the window would lag behind the pointer by the travel before it. The compositor then
// follows the pointer, even a jiggle, until the release, as for a title bar of its own.
// The hand-over waits until the input that came with the press has been delivered, and
// happens only if the button is still held then: a compositor may take a move asked for
// after the release, and tie the window to the free pointer. A window system that refuses
// the move leaves it to the frame, as where the program places its windows.
class CaptionDrag : public QObject {
public:
    explicit CaptionDrag(QWidget& frame);

    // A left-button press on the caption bar.
    void press(const QMouseEvent& event);
    void motion(const QMouseEvent& event);
    // The release, or a press elsewhere.
    void end() { set_state(State::none); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Pressed: held, not moved far enough yet for the frame to drag; then a drag that the
    // frame follows itself or that the window system has. Awaiting the window system: the
    // press is held and the hand-over is on its way.
    enum class State { none, awaiting_window_system, pressed, by_frame, by_window_system };

    void set_state(State state);
    void schedule_hand_over();
    void hand_over();

    QWidget& frame_;
    State state_ = State::none;
    // Where the press was on the screen, and where the window was then.
    QPointF press_global_;
    QPoint press_window_place_;
};

}  // namespace pelvaro::kit
