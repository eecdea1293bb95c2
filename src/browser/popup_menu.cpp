#include "browser/popup_menu.h"

#include "browser/browse_state.h"
#include "browser/desktop.h"
#include "browser/window_ids.h"
#include "kit/editbox_ex.h"
#include "kit/find_control.h"
#include "kit/form_window.h"
#include "kit/menu_ex.h"
#include "kit/runtime.h"

namespace pelvaro {
namespace {

// The menu's item ids, in the order the main window inserts them; 2 is the separator.
constexpr int kAboutItem = 1;
constexpr int kBlogItem = 3;
constexpr int kGroupItem = 4;

// The popup call's third and fourth values, passed to the menu unchanged.
constexpr int kPopupThird = 80;
constexpr int kPopupFourth = 0;

}  // namespace

const Text& blog_link() {
    static const Text link("http://blog.pelvaro.example/");
    return link;
}

const Text& group_link() {
    static const Text link("http://qun.pelvaro.example/join");
    return link;
}

void frame_menu_event(int value) {
    if (value != 1 || !browse_state().popup_menu)
        return;
    browse_state().popup_menu->popup(std::nullopt, kPopupThird, kPopupFourth);
}

void menu_item_callback(int id, int a, int b, int c) {
    // An item chosen while the program ends does nothing.
    if (kit::program_ending())
        return;
    menu_command(id, a, b, c);
}

void menu_command(int id, int, int, int) {
    if (id == kAboutItem)
        kit::load_window(kAboutWindowId);
    if (id == kBlogItem)
        desktop().open_url(blog_link());
    if (id == kGroupItem)
        desktop().open_url(group_link());
}

void about_window_created() {
    auto* change_log =
        kit::find_control<kit::EditboxEx>(kit::loaded_window(kAboutWindowId), kChangeLogBox);
    if (change_log)
        change_log->set_read_only(true);
}

}  // namespace pelvaro
