#include "kit/window_stacking.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "kit/form_window.h"
#include "kit/runtime.h"

namespace pelvaro::kit {
namespace {

// The main window's native window while the main window is shown, unless it is `window`.
QWindow* shown_main_window_other_than(const FormWindow& window) {
    FormWindow* main = program_main_window();
    if (!main || main == &window || !main->isVisible())
        return nullptr;
    return main->windowHandle();
}

// The shown windows that stay on top and are not transient for `main` yet.
std::vector<QPointer<FormWindow>> shown_on_top_windows_apart_from(const QWindow& main) {
    std::vector<QPointer<FormWindow>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<FormWindow*>(widget);
        if (!window || !window->isVisible() || !window->stays_on_top())
            continue;
        if (window->windowHandle() && window->windowHandle()->transientParent() != &main)
            windows.emplace_back(window);
    }
    return windows;
}

}  // namespace

void before_mapping(FormWindow& window) {
    if (!window.stays_on_top())
        return;
    QWindow* main = shown_main_window_other_than(window);
    if (!main)
        return;
    window.winId();  // the native window, which carries the transient parent
    window.windowHandle()->setTransientParent(main);
}

void after_mapping(FormWindow& window) {
    if (&window != program_main_window() || !window.windowHandle())
        return;
    const QWindow& main = *window.windowHandle();
    for (const QPointer<FormWindow>& on_top : shown_on_top_windows_apart_from(main)) {
        if (!on_top || !on_top->isVisible())
            continue;
        on_top->hide();
        on_top->show();
    }
}

}  // namespace pelvaro::kit
