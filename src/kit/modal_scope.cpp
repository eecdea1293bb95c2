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

bool is_open_box(const QWidget& window) {
    return std::any_of(open_scopes().begin(), open_scopes().end(),
                       [&window](ModalScope* scope) { return &scope->box() == &window; });
}

// A window of the program that the user sees and could click: a shown top-level widget
// other than a popup menu, a tool tip or a modal box of the kit.
bool is_program_window(const QWidget& widget) {
    if (!widget.isWindow() || !widget.isVisible() || is_open_box(widget))
        return false;
    const Qt::WindowType type = widget.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

std::vector<QWidget*> shown_program_windows() {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (is_program_window(*widget))
            windows.push_back(widget);
    }
    return windows;
}

// The window that stands on top: one that stays on top before one that does not, and
// among those the active window.
QWidget* window_on_top(const std::vector<QWidget*>& windows) {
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
    const std::vector<QWidget*> windows = shown_program_windows();
    open_scopes().push_back(this);
    // The flag must be set before the box has a native window: changing it later would
    // hide the box.
    if (std::any_of(windows.begin(), windows.end(),
                    [](QWidget* window) { return stays_on_top(*window); })) {
        box_.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    if (QWidget* top = window_on_top(windows))
        stack_box_over(box_, *top);
    for (QWidget* window : windows)
        hold_under(*window);
    qApp->installEventFilter(this);
}

ModalScope::~ModalScope() {
    qApp->removeEventFilter(this);
    auto& scopes = open_scopes();
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    for (const QPointer<QWidget>& window : disabled_) {
        if (window)
            window->setEnabled(true);
    }
}

QWidget* ModalScope::open_box() {
    return open_scopes().empty() ? nullptr : &open_scopes().back()->box();
}

bool ModalScope::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType() ||
        open_scopes().back() != this) {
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

void ModalScope::hold_under(QWidget& window) {
    if (!window.isEnabled())
        return;
    window.setEnabled(false);
    disabled_.emplace_back(&window);
}

}  // namespace pelvaro::kit
