// The notice stays on top, and where the window system ignores "stay on top" (Wayland
// compositors) it still stands above the main window: whenever the main window is shown
// the notice is transient for it, also a notice raised before the main window came up.
// A notice shown again while it is open comes into sight with its new text and takes
// the keyboard, also where the window system will not raise it on request. Windows that
// do not stay on top belong to no window.

#include <QGuiApplication>
#include <QMenu>
#include <QWindow>
#include <functional>

#include "browser/browse_harness.h"
#include "browser/popup_menu.h"
#include "browser/report_columns.h"
#include "browser/window_ids.h"
#include "kit/menu_ex.h"
#include "kit/window_system.h"
#include "support/window_watch.h"

namespace pelvaro::testing {
namespace {

std::string block_page() {
    return test::block_page(local_to_utf8(block_page_marker()).bytes());
}

QWindow* transient_parent(const QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->transientParent() : nullptr;
}

bool has_keyboard(const QWidget& window) {
    return window.windowHandle() && QGuiApplication::focusWindow() == window.windowHandle();
}

// Stands in for a window system that raises windows on request, or not, while it lives.
class WindowSystem {
public:
    explicit WindowSystem(bool raises_windows) {
        kit::WindowSystemStandIn stand_in;
        stand_in.raises_windows = raises_windows;
        kit::set_window_system_for_testing(stand_in);
    }
    ~WindowSystem() { kit::set_window_system_for_testing(std::nullopt); }
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
};

class NoticeInSightTest : public BrowseTest {
protected:
    // Gives the keyboard to the main window, as a click on it does on the desktop.
    static void activate_main_window() {
        main_window()->activateWindow();
        ASSERT_TRUE(wait_until([] { return has_keyboard(*main_window()); }));
    }

    // The notice is shown with `title`, above the main window, and has the keyboard.
    static void expect_notice_in_sight(const char* title) {
        ASSERT_TRUE(notice_window()->isVisible());
        EXPECT_EQ(unicode(browse_state().notice_title), QString::fromUtf8(title));
        EXPECT_EQ(transient_parent(*notice_window()), main_window()->windowHandle());
        EXPECT_TRUE(wait_until([] { return has_keyboard(*notice_window()); }));
    }

    test::FakeSite site_{{{"41", "软件", 3}, {"42", "文档", 2}}};
};

// The block page at start raises the notice while the folders load, before the main
// window exists; once the main window is shown the notice stands above it.
TEST_F(NoticeInSightTest, ANoticeRaisedBeforeTheMainWindowStandsAboveItOnceItComes) {
    site_.set_every_page(block_page());
    start(site_);
    ASSERT_TRUE(main_window()->isVisible());
    expect_notice_in_sight("非常抱歉：");
    click_notice_ok();
    EXPECT_FALSE(notice_window()->isVisible());
}

struct LaterNotice {
    const char* what;
    std::function<void(test::FakeSite&)> raise;
    const char* title;
};

// Each way a notice comes after the start: the block page on a listing (from the listing
// worker) and a row's copy cell (from the user's click).
TEST_F(NoticeInSightTest, ANoticeRaisedLaterStandsAboveTheMainWindow) {
    const LaterNotice notices[] = {
        {"a row's copy cell", [](test::FakeSite&) { click_cell(1, report_columns::kCopy); },
         "温馨提醒："},
        {"the block page on a listing",
         [](test::FakeSite& site) {
             site.set_every_page(block_page());
             click_folder(2);
             ASSERT_TRUE(wait_for_listing());
         },
         "非常抱歉："},
    };
    start(site_);
    show_listing_view();
    list_folder(1);
    for (const LaterNotice& notice : notices) {
        SCOPED_TRACE(notice.what);
        activate_main_window();
        notice.raise(site_);
        expect_notice_in_sight(notice.title);
        click_notice_ok();
        EXPECT_FALSE(notice_window()->isVisible());
    }
}

// Copy a row, give the main window the keyboard, as a click on it does, copy another row:
// the notice, open all the while, comes into sight again with the second row's text. Where
// the window system raises windows on request it is raised; where it does not (Wayland,
// where the main window would keep it buried) it is mapped anew, transient for the main
// window. Either way it stays the same open notice.
TEST_F(NoticeInSightTest, ANoticeShownAgainWhileOpenComesIntoSightWithItsNewText) {
    start(site_);
    show_listing_view();
    list_folder(1);
    for (const bool raises : {true, false}) {
        SCOPED_TRACE(raises ? "raises windows on request" : "does not raise windows");
        const WindowSystem window_system(raises);
        click_cell(1, report_columns::kCopy);
        expect_notice_in_sight("温馨提醒：");
        kit::FormWindow* notice = notice_window();
        activate_main_window();
        const WindowWatch watch(*notice);
        click_cell(2, report_columns::kCopy);
        expect_notice_in_sight("温馨提醒：");
        EXPECT_TRUE(unicode(browse_state().notice_text).contains(QStringLiteral("第2个")));
        EXPECT_EQ(notice_window(), notice);
        EXPECT_EQ(watch.hides, raises ? 0 : 1);
        EXPECT_EQ(watch.shows, raises ? 0 : 1);
        click_notice_ok();
        EXPECT_FALSE(notice->isVisible());
    }
}

// The about window does not stay on top: it belongs to no window, and comes up with the
// keyboard, so that Esc closes it at once.
TEST_F(NoticeInSightTest, TheAboutWindowBelongsToNoWindowAndTakesTheKeyboard) {
    start(site_);
    activate_main_window();
    kit::FormWindow* about = open_about_from_menu();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(transient_parent(*about), nullptr);
    ASSERT_TRUE(wait_until([about] { return has_keyboard(*about); }));
}

}  // namespace
}  // namespace pelvaro::testing
