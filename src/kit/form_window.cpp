#include "kit/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "kit/qt_text.h"
#include "kit/window_placement.h"
#include "kit/window_stacking.h"
#include "kit/window_system.h"

namespace pelvaro::kit {

FormWindow::FormWindow(QWidget* parent) : QWidget(parent) {}

FormWindow::~FormWindow() {
    announce_destroying();
}

Text FormWindow::caption() const {
    return to_text(windowTitle());
}

void FormWindow::set_caption(const Text& caption) {
    setWindowTitle(to_qstring(caption));
    update();
}

void FormWindow::set_height(int height) {
    set_size(width(), height);
}

// The window keeps the new size fixed, so the window system keeps it too.
void FormWindow::set_size(int width, int height) {
    if (size() == QSize(width, height))
        return;
    setFixedSize(width, height);
    emit resized();
}

void FormWindow::setVisible(bool visible) {
    if (visible && isVisible()) {
        show_again();
        return;
    }
    if (visible)
        before_mapping(*this);
    QWidget::setVisible(visible);
    if (!visible)
        return;
    if (isVisible() && isEnabled() && !isMinimized()) {
        raise();
        activateWindow();
    }
    after_mapping(*this);
}

// A window shown while it is shown already comes into sight and takes the keyboard, unless
// it is minimised or held under a modal box. Where the window system will not raise a
// window on request (a Wayland compositor ignores raise, and may only mark a window that
// asks for the keyboard urgent), one that is not active is mapped anew instead: every
// window system shows a newly mapped window.
void FormWindow::show_again() {
    if (!isEnabled() || isMinimized())
        return;
    if (window_system_raises_windows()) {
        raise();
        activateWindow();
        return;
    }
    if (QApplication::activeWindow() == this)
        return;
    QWidget::setVisible(false);
    setVisible(true);
}

void FormWindow::bring_forward() {
    if (isMinimized())
        showNormal();
    else
        setVisible(true);
}

void FormWindow::centre_on_screen() {
    if (isMinimized() || isMaximized())
        showNormal();
    move_to_centred_place(*this);
}

void FormWindow::apply_stored_attributes() {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (stay_on_top_)
        flags |= Qt::WindowStaysOnTopHint;
    // A tool window gets no taskbar button.
    if (!in_taskbar_)
        flags = (flags & ~Qt::Window) | Qt::Tool;
    setWindowFlags(flags);
    // No window of the program can be resized: a minimum size equal to the maximum tells
    // the window system so, and keeps tiling window managers from stretching it.
    setFixedSize(size());
    if (hand_cursor_)
        setCursor(Qt::PointingHandCursor);
}

void FormWindow::run_created_handler() {
    if (created_)
        created_();
}

void FormWindow::announce_destroying() {
    if (destroying_announced_)
        return;
    destroying_announced_ = true;
    emit destroying();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    if (close_request_ && !close_request_()) {
        event->ignore();
        return;
    }
    event->accept();
    emit close_granted();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    if (esc_closes_ && event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace pelvaro::kit
