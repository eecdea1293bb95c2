/*
 * Answers the kit's questions about the window system: whether only it places windows, whether it
 * raises them on request, and handing it a window move. When set_window_system_for_testing has
 * installed a WindowSystemStandIn, its fields answer; otherwise the answer comes from the Qt
 * platform name and QWindow.
 */
#include "kit/window_system.h"

#include <QGuiApplication>
#include <QWindow>
#include <utility>

namespace pelvaro::kit {
namespace {

std::optional<WindowSystemStandIn>& window_system_stand_in() {
    // This function-local static holds the installed WindowSystemStandIn; nullopt means the
    // platform answers.
    static std::optional<WindowSystemStandIn> stand_in;
    return stand_in;
}

bool on_wayland() {
    // The prefix test also matches platform names that merely begin with "wayland".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

bool only_window_system_places_windows() {
    if (const auto& stand_in = window_system_stand_in())
        return stand_in->places_windows;
    return on_wayland();
}

bool start_system_move(QWindow& window) {
    // A WindowSystemStandIn with no move function answers false instead of calling an empty
    // function.
    if (const auto& stand_in = window_system_stand_in())
        return stand_in->move && stand_in->move(window);
    return window.startSystemMove();
}

bool window_system_raises_windows() {
    if (const auto& stand_in = window_system_stand_in())
        return stand_in->raises_windows;
    return platform_raises_windows();
}

bool platform_raises_windows() {
    return !on_wayland();
}

void set_window_system_for_testing(std::optional<WindowSystemStandIn> stand_in) {
    window_system_stand_in() = std::move(stand_in);
}

}  // namespace pelvaro::kit
