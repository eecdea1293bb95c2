#include "browser/folder_list.h"
#include "browser/listing_worker.h"
#include "browser/main_window.h"
#include "browser/notice_window.h"
#include "browser/popup_menu.h"
#include "browser/program_entry.h"
#include "browser/row_actions.h"
#include "browser/views.h"
#include "browser/window_ids.h"
#include "kit/button_ex.h"
#include "kit/editbox_ex.h"
#include "kit/find_control.h"
#include "kit/form_window.h"
#include "kit/label_ex.h"
#include "kit/listbox_ex.h"
#include "kit/picture_ex.h"
#include "kit/superlistbox_ex.h"
#include "kit/toolbar_ex.h"
#include "kit/ui_post.h"
#include "kit/window_ex.h"

// The layouts and pictures are compiled into the program as Qt resources.
static void init_program_resources() {
    Q_INIT_RESOURCE(pelvaro);
}

namespace pelvaro {
namespace {

template <typename T>
T* control(kit::FormWindow& window, const char* name) {
    return kit::find_control<T>(&window, name);
}

// A control's handler that does nothing once the program is ending: a click queued
// behind the close request, or handled inside a handler's pump, finds the program's
// state on its way out.
template <typename... Args>
auto unless_ending(void (*handler)(Args...)) {
    return [handler](Args... args) {
        if (!kit::program_ending())
            handler(args...);
    };
}

void bind_main_window(kit::FormWindow& window) {
    using namespace main_controls;
    window.set_created_handler(&main_window_created);
    // Work that workers hand to the UI thread runs while the main window lives.
    kit::set_post_target(&window);
    QObject::connect(&window, &kit::FormWindow::destroying, &window, &main_window_destroying);
    QObject::connect(control<kit::LabelEx>(window, kPrevPageLabel), &kit::LabelEx::clicked, &window,
                     unless_ending(&prev_page_click));
    QObject::connect(control<kit::LabelEx>(window, kNextPageLabel), &kit::LabelEx::clicked, &window,
                     unless_ending(&next_page_click));
    auto* toolbar = control<kit::ToolbarEx>(window, kToolbar);
    QObject::connect(toolbar, &kit::ToolbarEx::button_clicked, &window,
                     unless_ending(&toolbar_button_click));
    QObject::connect(toolbar, &kit::ToolbarEx::button_hovered, &window, &toolbar_other_event);
    QObject::connect(control<kit::SuperlistboxEx>(window, kReportList),
                     &kit::SuperlistboxEx::cell_clicked, &window,
                     unless_ending(&report_cell_click));
    QObject::connect(control<kit::ListboxEx>(window, kFolderList), &kit::ListboxEx::item_clicked,
                     &window, unless_ending(&folder_item_click));
    QObject::connect(control<kit::WindowEx>(window, kFrame), &kit::WindowEx::frame_event, &window,
                     unless_ending(&frame_menu_event));
}

void bind_notice_window(kit::FormWindow& window) {
    window.set_created_handler(&notice_window_created);
    window.set_close_request_handler(&notice_window_closing);
    QObject::connect(&window, &kit::FormWindow::resized, &window, &notice_window_resized);
    QObject::connect(control<kit::ButtonEx>(window, notice_controls::kOkButton),
                     &kit::ButtonEx::clicked, &window, unless_ending(&notice_ok_click));
}

void bind_about_window(kit::FormWindow& window) {
    window.set_created_handler(&about_window_created);
    // The bottom picture and the change log have events whose handlers do nothing.
    QObject::connect(control<kit::PictureEx>(window, "图片框EX3"), &kit::PictureEx::clicked,
                     &window, [] {});
    QObject::connect(control<kit::EditboxEx>(window, "编辑框EX2"), &kit::EditboxEx::content_changed,
                     &window, [] {});
}

}  // namespace

void register_program_windows() {
    init_program_resources();
    kit::register_layout(kMainWindowId, QStringLiteral(":/layouts/main_window.ui"),
                         &bind_main_window);
    kit::register_layout(kNoticeWindowId, QStringLiteral(":/layouts/notice_window.ui"),
                         &bind_notice_window);
    kit::register_layout(kAboutWindowId, QStringLiteral(":/layouts/about_window.ui"),
                         &bind_about_window);
    kit::set_main_window_id(kMainWindowId);
}

}  // namespace pelvaro
