#include "kit/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "kit/form_window.h"
#include "kit/runtime.h"

namespace pelvaro::kit {
namespace {

long long overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

int centred_offset(int room, int extent) {
    return std::max(0, (room - extent) / 2);
}

std::vector<Monitor> desktop_monitors() {
    std::vector<Monitor> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({screen->geometry(), screen->availableGeometry()});
    return monitors;
}

std::size_t primary_index() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto index = screens.indexOf(QGuiApplication::primaryScreen());
    return index < 0 ? 0 : static_cast<std::size_t>(index);
}

std::optional<QRect> shown_main_window() {
    const FormWindow* main = program_main_window();
    if (!main || !main->isVisible())
        return std::nullopt;
    return main->frameGeometry();
}

// The screen whose monitor holds `place`, if that is another screen of the same desktop as
// the one the window's native window is on.
QScreen* other_screen_of_desktop(const QWindow& native, const QRect& place) {
    QScreen* const current = native.screen();
    QScreen* const target = QGuiApplication::screenAt(place.center());
    if (!current || !target || target == current)
        return nullptr;
    return current->virtualSiblings().contains(target) ? target : nullptr;
}

// A window with a native window is handed to the screen of its new place before it moves.
// A move onto another screen of the desktop changes the native window's screen first, and
// Qt 6.8 answers that change by taking the native window's place, still the old one, back
// into the widget before the move reaches the native window. Made while the window is
// being shown, the move is then undone: the widget hands its old place to the native
// window as it maps it. Once on the screen of its new place, the move changes no screen.
void take_screen_of_place(QWidget& window, const QRect& place) {
    QWindow* const native = window.windowHandle();
    if (!native)
        return;
    if (QScreen* const screen = other_screen_of_desktop(*native, place))
        native->setScreen(screen);
}

}  // namespace

const Monitor* monitor_showing(const std::vector<Monitor>& monitors, const QRect& window) {
    const Monitor* most = nullptr;
    long long most_overlap = 0;
    for (const Monitor& monitor : monitors) {
        if (monitor.geometry.contains(window.center()))
            return &monitor;
        const long long shared = overlap(monitor.geometry, window);
        if (shared > most_overlap) {
            most = &monitor;
            most_overlap = shared;
        }
    }
    return most;
}

QRect placement_area(const std::vector<Monitor>& monitors, std::size_t primary,
                     const std::optional<QRect>& main_window) {
    if (monitors.empty())
        return {};
    const Monitor* monitor = main_window ? monitor_showing(monitors, *main_window) : nullptr;
    if (!monitor)
        monitor = &monitors[primary < monitors.size() ? primary : 0];
    return monitor->available;
}

QPoint centred_in(const QRect& area, QSize size) {
    return {area.left() + centred_offset(area.width(), size.width()),
            area.top() + centred_offset(area.height(), size.height())};
}

void move_to_centred_place(QWidget& window) {
    const QRect area = placement_area(desktop_monitors(), primary_index(), shown_main_window());
    const QRect place(centred_in(area, window.size()), window.size());
    take_screen_of_place(window, place);
    window.move(place.topLeft());
}

}  // namespace pelvaro::kit
