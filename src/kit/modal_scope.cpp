#include "kit/modal_scope.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <algorithm>

namespace pelvaro::kit {
namespace {

std::vector<ModalScope*>& open_scopes() {
    static std::vector<ModalScope*> scopes;
    return scopes;
}

bool stays_on_top(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A window of the program that the user sees and could click: a shown top-level widget
// other than a popup menu or a tool tip. The box of an enclosing scope counts: the box
// opened over it blocks its input as it blocks every other window's.
bool is_program_window(const QWidget& widget) {
    if (!widget.isWindow() || !widget.isVisible())
        return false;
    const Qt::WindowType type = widget.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

std::vector<QWidget*> shown_program_windows(const QWidget& box) {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &box && is_program_window(*widget))
            windows.push_back(widget);
    }
    return windows;
}

// The window that stands on top: the box of an enclosing scope, which stands over all the
// others; else one that stays on top before one that does not, and among those the
// active window.
QWidget* window_on_top(const std::vector<QWidget*>& windows) {
    QWidget* enclosing_box = ModalScope::open_box();
    if (std::find(windows.begin(), windows.end(), enclosing_box) != windows.end())
        return enclosing_box;
    QWidget* top = nullptr;
    for (QWidget* window : windows) {
        const bool higher_layer = top && stays_on_top(*window) && !stays_on_top(*top);
        const bool same_layer = top && stays_on_top(*window) == stays_on_top(*top);
        if (!top || higher_layer || (same_layer && window == QApplication::activeWindow()))
            top = window;
    }
    return top;
}

// Makes the box transient for `window`: window managers and compositors keep a
// transient window above the one it belongs to, in that window's layer.
void stack_box_over(QWidget& box, QWidget& window) {
    box.winId();
    window.winId();
    if (QWindow* handle = box.windowHandle())
        handle->setTransientParent(window.windowHandle());
}

}  // namespace

ModalScope::ModalScope(QWidget& box) : box_(box) {
    const std::vector<QWidget*> windows = shown_program_windows(box_);
    QWidget* const top = window_on_top(windows);
    open_scopes().push_back(this);
    // The flag must be set before the box has a native window: changing it later would
    // hide the box.
    if (std::any_of(windows.begin(), windows.end(),
                    [](QWidget* window) { return stays_on_top(*window); })) {
        box_.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    if (top)
        stack_box_over(box_, *top);
    for (QWidget* window : windows)
        hold_under(*window);
    qApp->installEventFilter(this);
}

ModalScope::~ModalScope() {
    qApp->removeEventFilter(this);
    auto& scopes = open_scopes();
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    // The enclosing box, still open, keeps what this one held, all but itself.
    ModalScope* enclosing = scopes.empty() ? nullptr : scopes.back();
    for (const QPointer<QWidget>& window : disabled_) {
        if (!window)
            continue;
        if (enclosing && window != &enclosing->box())
            enclosing->take_over(*window);
        else
            window->setEnabled(true);
    }
}

QWidget* ModalScope::open_box() {
    return open_scopes().empty() ? nullptr : &open_scopes().back()->box();
}

bool ModalScope::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType() || open_scopes().back() != this) {
        return false;
    }
    auto* window = static_cast<QWidget*>(watched);
    if (window == &box_ || !is_program_window(*window))
        return false;
    hold_under(*window);
    stack_box_over(box_, *window);
    box_.raise();
    return false;
}

// A window an inner box held stays disabled while this box is open, and this box stands
// over it as over a window shown while it is open.
void ModalScope::take_over(QWidget& window) {
    disabled_.emplace_back(&window);
    if (window.isVisible())
        stack_box_over(box_, window);
}

void ModalScope::hold_under(QWidget& window) {
    if (!window.isEnabled())
        return;
    window.setEnabled(false);
    disabled_.emplace_back(&window);
}

}  // namespace pelvaro::kit
