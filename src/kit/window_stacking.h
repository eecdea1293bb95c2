#pragma once

namespace pelvaro::kit {

class FormWindow;

// Windows that stay on top stand above the program's main window also where the window
// system ignores "stay on top", as Wayland compositors do: while the main window is
// shown each of them is transient for it, and window managers and compositors alike keep
// a transient window above the window it belongs to. The window system learns a window's
// transient parent when the window is mapped, so one already shown when the main window
// comes up is shown anew.

// Before `window` is mapped: one that stays on top becomes transient for the main window
// when that is shown.
void before_mapping(FormWindow& window);
// Once `window` is mapped: when it is the main window, the windows that stay on top and
// were shown before it are shown anew, transient for it.
void after_mapping(FormWindow& window);

}  // namespace pelvaro::kit
