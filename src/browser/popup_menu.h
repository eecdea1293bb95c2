#pragma once

#include "web/text.h"

namespace pelvaro {

// The main window frame's event: the value 1 pops up the popup menu at the mouse pointer.
void frame_menu_event(int value);
// The popup menu's item callback.
void menu_item_callback(int id, int a, int b, int c);
// Carries out the command of menu item `id`: 1 opens the about window (or brings it
// forward), 3 and 4 open the two web links; any other id does nothing.
void menu_command(int id, int a, int b, int c);
// The about window's created event: the change log becomes read-only.
void about_window_created();

// The author's web site and the address that joins the author's chat group.
const Text& blog_link();
const Text& group_link();

// Layout name of the about window's change-log box.
inline constexpr const char* kChangeLogBox = "编辑框EX2";

}  // namespace pelvaro
