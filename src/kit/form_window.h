#pragma once

#include <QWidget>
#include <functional>

#include "web/text.h"

namespace pelvaro::kit {

// A top-level window built from a layout. It has no system frame: a WindowEx on it
// paints the skin, the caption bar and the caption controls.
//
// The layout stores the window's attributes as properties: centred (created centred at
// its stored size, see window_placement.h), visibleAtLoad, stayOnTop, inTaskbar,
// escCloses and handCursor.
//
// The window's size is fixed: the stored size, or the one set_height or set_size gives.
//
// A window shown comes into sight and takes the keyboard, also when it was shown already,
// unless it is minimised or disabled (held under a modal box). Where the window system does
// not raise windows on request (Wayland), a window shown again that is not the active one
// is mapped anew, which brings it into sight there. A window that stays on top is transient
// for the program's main window while that is shown (window_stacking.h).
//
// Events: the created handler runs once, when the window is loaded; a close request
// (the frame's close control, the system's close command, Esc where the layout allows
// it) asks the close-request handler, which may refuse; a window without that handler
// closes: it hides and raises close_granted, on which the runtime retires it (raising
// destroying) and deletes it later, where no handler runs; resized follows every change
// of size made through set_height or set_size.
class FormWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool centred MEMBER centred_)
    Q_PROPERTY(bool visibleAtLoad MEMBER visible_at_load_)
    Q_PROPERTY(bool stayOnTop MEMBER stay_on_top_)
    Q_PROPERTY(bool inTaskbar MEMBER in_taskbar_)
    Q_PROPERTY(bool escCloses MEMBER esc_closes_)
    Q_PROPERTY(bool handCursor MEMBER hand_cursor_)

public:
    using CloseRequestHandler = std::function<bool()>;  // true: the window may close

    explicit FormWindow(QWidget* parent = nullptr);
    ~FormWindow() override;

    int window_id() const { return window_id_; }
    void set_window_id(int id) { window_id_ = id; }

    Text caption() const;
    void set_caption(const Text& caption);

    bool visible() const { return isVisible(); }
    void set_visible(bool visible) { setVisible(visible); }
    void setVisible(bool visible) override;
    // Shows the window, restored first when it is minimised.
    void bring_forward();
    void set_height(int height);
    void set_size(int width, int height);
    // Moves the window so that it is centred at its current size on the monitor that
    // shows the main window (window_placement.h), restoring it first when it is minimised
    // or maximised.
    void centre_on_screen();

    bool centred() const { return centred_; }
    bool visible_at_load() const { return visible_at_load_; }
    bool stays_on_top() const { return stay_on_top_; }
    bool esc_closes() const { return esc_closes_; }
    // Turns the stored attributes into window flags and fixes the window's stored size; the
    // kit calls it once at load.
    void apply_stored_attributes();

    void set_created_handler(std::function<void()> handler) { created_ = std::move(handler); }
    void run_created_handler();
    void set_close_request_handler(CloseRequestHandler handler) {
        close_request_ = std::move(handler);
    }
    // Raises destroying, once: when the window's close is granted, or when it is deleted
    // without one.
    void announce_destroying();

signals:
    void resized();
    void close_granted();
    void destroying();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show_again();

    int window_id_ = 0;
    bool centred_ = true;
    bool visible_at_load_ = true;
    bool stay_on_top_ = false;
    bool in_taskbar_ = true;
    bool esc_closes_ = false;
    bool hand_cursor_ = false;
    bool destroying_announced_ = false;
    std::function<void()> created_;
    CloseRequestHandler close_request_;
};

}  // namespace pelvaro::kit
