#pragma once

#include <functional>
#include <optional>

class QWindow;

namespace pelvaro::kit {

// What the kit asks of the window system about placing and raising windows, and a
// stand-in for it in tests.

// Whether only the window system may place the program's windows, as on Wayland, where a
// client cannot move its own windows. Elsewhere (X11, offscreen) the program places them.
bool only_window_system_places_windows();

// Hands a drag of the top-level `window` to the window system; false where it does not
// take it.
bool start_system_move(QWindow& window);

// Whether the window system brings a window to the front when the program asks it to.
// A Wayland client cannot raise its windows, and a compositor may answer a request to
// activate one by only marking it urgent; every window system shows a window it maps anew.
bool window_system_raises_windows();
// The platform's own answer, whatever stands in for it: no on Wayland, yes elsewhere.
bool platform_raises_windows();

using SystemMove = std::function<bool(QWindow& window)>;
// A stand-in for the window system in tests: whether only it may place windows, its move,
// and whether it raises windows on request.
struct WindowSystemStandIn {
    bool places_windows = false;
    SystemMove move;
    bool raises_windows = platform_raises_windows();
};
// Puts `stand_in` in the window system's place; nullopt restores the platform's own
// (only a Wayland compositor places windows; QWindow::startSystemMove; a Wayland
// compositor does not raise windows on request).
void set_window_system_for_testing(std::optional<WindowSystemStandIn> stand_in);

}  // namespace pelvaro::kit
