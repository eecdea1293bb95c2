#pragma once

#include <functional>
#include <optional>

class QWindow;

namespace pelvaro::kit {

// What the kit asks of the window system about placing windows, and a stand-in for it in
// tests.

// Whether only the window system may place the program's windows, as on Wayland, where a
// client cannot move its own windows. Elsewhere (X11, offscreen) the program places them.
bool only_window_system_places_windows();

// Hands a drag of the top-level `window` to the window system; false where it does not
// take it.
bool start_system_move(QWindow& window);

using SystemMove = std::function<bool(QWindow& window)>;
// A stand-in for the window system in tests: whether only it may place windows, and its
// move.
struct WindowSystemStandIn {
    bool places_windows = false;
    SystemMove move;
};
// Puts `stand_in` in the window system's place; nullopt restores the platform's own
// (only a Wayland compositor places windows; QWindow::startSystemMove).
void set_window_system_for_testing(std::optional<WindowSystemStandIn> stand_in);

}  // namespace pelvaro::kit
