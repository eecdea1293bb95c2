#pragma once

// Counts what happens to a top-level window that the window system sees: its native window
// hidden and shown (mapped and unmapped), and the window raised. Qt only; GUI tests
// include it.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace pelvaro::testing {

class WindowWatch : public QObject {
public:
    // `window` must have its native window.
    explicit WindowWatch(QWidget& window) : window_(&window), handle_(window.windowHandle()) {
        window.installEventFilter(this);
        handle_->installEventFilter(this);
    }

    int hides = 0;
    int shows = 0;
    int raises = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool native = watched == handle_;
        if (native && event->type() == QEvent::Hide)
            ++hides;
        if (native && event->type() == QEvent::Show)
            ++shows;
        if (watched == window_ && event->type() == QEvent::ZOrderChange)
            ++raises;
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
};

}  // namespace pelvaro::testing
