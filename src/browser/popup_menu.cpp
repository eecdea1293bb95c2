#include "browser/popup_menu.h"

namespace pelvaro {

void frame_menu_event(int) {}

void menu_item_callback(int id, int a, int b, int c) {
    menu_command(id, a, b, c);
}

void menu_command(int, int, int, int) {}

void about_window_created() {}

}  // namespace pelvaro
