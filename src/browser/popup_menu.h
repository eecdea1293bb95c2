#pragma once

namespace pelvaro {

// The main window frame's event: the value 1 pops up the popup menu.
void frame_menu_event(int value);
// The popup menu's item callback.
void menu_item_callback(int id, int a, int b, int c);
// Carries out the command of menu item `id`.
void menu_command(int id, int a, int b, int c);
// The about window's created event.
void about_window_created();

}  // namespace pelvaro
