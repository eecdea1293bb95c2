#pragma once

// The program's windows against a site on 127.0.0.1, offscreen, for the browser and
// end-to-end tests. Qt only.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QString>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "browser/browse_state.h"
#include "browser/desktop.h"
#include "browser/folder_list.h"
#include "browser/listing_worker.h"
#include "browser/main_window.h"
#include "browser/notice_window.h"
#include "browser/program_entry.h"
#include "browser/site_rules.h"
#include "browser/ui_steps.h"
#include "browser/views.h"
#include "browser/window_ids.h"
#include "kit/application.h"
#include "kit/label_ex.h"
#include "kit/listbox_ex.h"
#include "kit/menu_ex.h"
#include "kit/picture_ex.h"
#include "kit/progressbar_ex.h"
#include "kit/qt_text.h"
#include "kit/runtime.h"
#include "kit/superlistbox_ex.h"
#include "kit/toolbar_ex.h"
#include "kit/window_ex.h"
#include "support/fake_site.h"
#include "support/modal_box_closer.h"
#include "support/user_clicks.h"
#include "web/codepage.h"
#include "web/http_control.h"

namespace pelvaro::testing {

// The application object the windows need; made once for the test process.
inline void ensure_application() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "pelvaro-test";
    static char* argv[] = {name, nullptr};
    static kit::Application* app = new kit::Application(argc, argv);
    (void)app;
}

// Records what the program hands to the desktop.
class RecordingDesktop : public Desktop {
public:
    void open_url(const Text& url) override { opened.push_back(url); }
    void set_clipboard_text(const Text& text) override { clipboard.push_back(text); }

    std::vector<Text> opened;
    std::vector<Text> clipboard;
};

// Lets the UI thread's events run until `done` holds. A generous guard: a wait that never
// ends fails the test instead of hanging it.
inline bool wait_until(const std::function<bool()>& done,
                       std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Lets the events that are waiting run, for a short while.
inline void settle(std::chrono::milliseconds span = std::chrono::milliseconds(50)) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline Text local(const char* utf8) {
    return utf8_to_local(utf8);
}

inline QString unicode(const Text& text) {
    return kit::to_qstring(text);
}

// A test case with the program started against a FakeSite and ended afterwards.
class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_application();
        http_global_init();
        rearm_exchanges();
        set_desktop(&desktop_);
    }

    void TearDown() override {
        end_program_for_test();
        set_desktop(nullptr);
        set_site_root_for_testing(Text());
    }

    // Starts the program against `site`; the welcome box is closed as it opens.
    void start(const test::FakeSite& site) { start_at(site.root()); }

    // Starts the program against the site at `root` ("http://127.0.0.1:<port>/").
    void start_at(const std::string& root) {
        set_site_root_for_testing(utf8_to_local(root));
        start_with_current_root();
    }

    void start_with_current_root() {
        ModalBoxCloser closer;
        start_program();
        welcome_texts_ = closer.texts();
    }

    void end_program_for_test() {
        stop_listing_worker();
        kit::finish_program();
        kit::process_pending_events();
        kit::reset_ending_for_testing();
        rearm_exchanges();
    }

    // The user's clicks, each at a point of the window that holds the control.
    static void click_toolbar_button(int button) {
        user_click_toolbar_button(*main_control<kit::ToolbarEx>(main_controls::kToolbar), button);
    }
    static void show_listing_view() { click_toolbar_button(kListingView); }
    static void click_folder(int index) { user_click_list_item(folders(), index); }
    static void click_label(const char* name) { user_click(label(name)); }
    static void click_cell(int row, int column) { user_click_cell(report(), row, column); }
    static void click_caption(const char* name) {
        user_click_caption(*main_control<kit::WindowEx>(main_controls::kFrame), name);
    }
    static void click_notice_ok() {
        user_click(*kit::find_control<QWidget>(notice_window(), notice_controls::kOkButton));
    }

    // Opens the about window as the user does, through the frame's menu; null when it
    // did not come.
    static kit::FormWindow* open_about_from_menu() {
        click_caption("menu");
        QMenu* menu = browse_state().popup_menu->shown_menu();
        if (!menu || !menu->isVisible())
            return nullptr;
        user_choose_menu_item(*menu, QStringLiteral("关于软件"));
        return kit::loaded_window(kAboutWindowId);
    }

    // Chooses folder-list item `index` and waits for the run to end.
    void list_folder(int index) {
        click_folder(index);
        ASSERT_TRUE(wait_for_listing());
    }

    void click_next() {
        click_label(main_controls::kNextPageLabel);
        ASSERT_TRUE(wait_for_listing());
    }

    void click_prev() {
        click_label(main_controls::kPrevPageLabel);
        ASSERT_TRUE(wait_for_listing());
    }

    static bool wait_for_listing() {
        return wait_until([] { return !listing_run_active(); });
    }

    static kit::SuperlistboxEx& report() {
        return *main_control<kit::SuperlistboxEx>(main_controls::kReportList);
    }
    static kit::ListboxEx& folders() {
        return *main_control<kit::ListboxEx>(main_controls::kFolderList);
    }
    static kit::ProgressbarEx& progress() {
        return *main_control<kit::ProgressbarEx>(main_controls::kProgressBar);
    }
    static kit::LabelEx& label(const char* name) { return *main_control<kit::LabelEx>(name); }
    static QString page_label() { return unicode(label(main_controls::kPageLabel).caption()); }
    static bool prev_disabled() { return label(main_controls::kPrevPageLabel).disabled(); }
    static bool next_disabled() { return label(main_controls::kNextPageLabel).disabled(); }
    static bool loading_shown() {
        return main_control<kit::PictureEx>(main_controls::kLoadingPicture)->visible();
    }
    static QString cell(int row, int column) { return unicode(report().cell_text(row, column)); }

    // The folder-list titles, in order.
    static QStringList folder_titles() {
        QStringList titles;
        for (int i = 1; i <= folders().item_count(); ++i)
            titles.append(unicode(folders().item_title(i)));
        return titles;
    }

    // The state a finished run leaves: the list shown, the folders open to choices, the
    // loading picture hidden and the progress bar full.
    static void expect_run_ended() {
        EXPECT_FALSE(listing_run_active());
        EXPECT_TRUE(report().visible());
        EXPECT_FALSE(folders().disabled());
        EXPECT_FALSE(loading_shown());
        EXPECT_EQ(progress().position(), progress().maximum());
    }

    RecordingDesktop desktop_;
    QStringList welcome_texts_;
};

}  // namespace pelvaro::testing
