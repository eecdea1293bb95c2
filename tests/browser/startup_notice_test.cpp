// A notice shown while the program starts (the block page, or a site that cannot be
// reached) and the welcome box that opens after it: while the box is open the notice waits
// under it, disabled, and the user's clicks on it go nowhere; once the box is closed the
// notice takes the user's click on its OK button. A notice raised later takes clicks at
// once.

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "browser/browse_harness.h"
#include "kit/button_ex.h"
#include "kit/find_control.h"
#include "kit/modal_scope.h"

namespace pelvaro::testing {
namespace {

using test::SiteFolder;

std::vector<SiteFolder> site_folders() {
    return {{"41", "软件", 3}, {"42", "文档", 2}};
}

std::string block_page() {
    return test::block_page(local_to_utf8(block_page_marker()).bytes());
}

kit::FormWindow& notice() {
    return *notice_window();
}

QWidget& notice_ok() {
    return *kit::find_control<kit::ButtonEx>(notice_window(), notice_controls::kOkButton);
}

QToolButton& notice_close_control() {
    return *caption_control(
        *kit::find_control<kit::WindowEx>(notice_window(), notice_controls::kFrame), "close");
}

// Watches for the welcome box. When it is shown, `on_show` may queue user actions; a check
// queued behind them runs `while_open` on the box inside the box's own loop, after those
// actions were handled there, and closes the box.
class WelcomeBoxWatch : public QObject {
public:
    std::function<void()> on_show;
    std::function<void(QMessageBox&)> while_open;
    bool inspected = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (event->type() != QEvent::Show || !box || shown_)
            return false;
        shown_ = true;
        if (on_show)
            on_show();
        QMetaObject::invokeMethod(
            this, [this, guarded = QPointer<QMessageBox>(box)] { inspect_and_close(guarded); },
            Qt::QueuedConnection);
        return false;
    }

private:
    void inspect_and_close(const QPointer<QMessageBox>& box) {
        if (!box)
            return;
        inspected = true;
        if (while_open)
            while_open(*box);
        box->done(QMessageBox::Ok);
    }

    bool shown_ = false;
};

QWindow* transient_parent(const QWidget& box) {
    return box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
}

class StartupNoticeTest : public BrowseTest {
protected:
    // Starts the program against `site` with `watch` on the welcome box. A guard closes a
    // box the watch missed, so that a fault fails the test instead of hanging it.
    void start_watched(const test::FakeSite& site, WelcomeBoxWatch& watch) {
        set_site_root_for_testing(utf8_to_local(site.root()));
        qApp->installEventFilter(&watch);
        QTimer guard;
        guard.setInterval(20000);
        QObject::connect(&guard, &QTimer::timeout, &guard, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        guard.start();
        start_program();
        qApp->removeEventFilter(&watch);
        EXPECT_TRUE(watch.inspected) << "the welcome box did not open, or opened unseen";
    }

    // The notice is shown with `title` and takes clicks: it, its OK button and its close
    // control are enabled, and no box is open.
    static void expect_notice_takes_clicks(const char* title) {
        ASSERT_TRUE(notice().isVisible());
        EXPECT_EQ(unicode(browse_state().notice_title), QString::fromUtf8(title));
        EXPECT_TRUE(notice().isEnabled());
        EXPECT_TRUE(notice_ok().isEnabled());
        EXPECT_TRUE(notice_close_control().isEnabled());
        EXPECT_EQ(kit::ModalScope::open_box(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // The user clicks "确 定" at its point of the notice window: the notice goes, and the
    // main window stays, shown and enabled.
    static void close_notice_with_ok() {
        click_notice_ok();
        EXPECT_FALSE(notice().isVisible());
        EXPECT_TRUE(main_window()->isVisible());
        EXPECT_TRUE(main_window()->isEnabled());
    }
};

struct StartCase {
    const char* name;
    std::function<void(test::FakeSite&)> arrange;
    const char* notice_title;  // null: no notice at start
};

const StartCase kStartCases[] = {
    {"the site answers", [](test::FakeSite&) {}, nullptr},
    {"the block page", [](test::FakeSite& site) { site.set_every_page(block_page()); },
     "非常抱歉："},
    {"every attempt empty", [](test::FakeSite& site) { site.set_empty_responses(99); },
     "连接失败："},
    {"the site down", [](test::FakeSite& site) { site.go_down(); }, "连接失败："},
};

// While the welcome box is open. With a notice: the notice is shown, disabled with its
// controls, and the box stands over it and stays on top; clicks on the notice's OK button
// and close control, queued before the box's loop, reach nothing. Without one: the box
// stands over no hidden window of the program and does not stay on top. The main window
// is not shown yet either way, and is left enabled.
void expect_while_welcome_open(const StartCase& c, QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("提示"));
    EXPECT_EQ(box.text(), QStringLiteral("Corvalt提醒 :欢迎使用Pelvaro1      "));
    EXPECT_EQ(kit::ModalScope::open_box(), &box);
    EXPECT_FALSE(main_window()->isVisible());
    EXPECT_TRUE(main_window()->isEnabled());
    const bool on_top = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (!c.notice_title) {
        EXPECT_FALSE(notice().isVisible());
        QWindow* over = transient_parent(box);
        EXPECT_TRUE(!over || over->isVisible()) << "the box stands over a hidden window";
        EXPECT_FALSE(on_top);
        return;
    }
    EXPECT_TRUE(notice().isVisible()) << "a click on the notice hid it while the box was open";
    EXPECT_EQ(unicode(browse_state().notice_title), QString::fromUtf8(c.notice_title));
    EXPECT_FALSE(notice().isEnabled());
    EXPECT_FALSE(notice_ok().isEnabled());
    EXPECT_FALSE(notice_close_control().isEnabled());
    EXPECT_EQ(transient_parent(box), notice().windowHandle());
    EXPECT_TRUE(on_top);
}

TEST_F(StartupNoticeTest, TheWelcomeBoxStandsOverTheStartUpNoticeUntilItCloses) {
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        test::FakeSite site(site_folders());
        c.arrange(site);
        WelcomeBoxWatch watch;
        watch.on_show = [&c] {
            if (!c.notice_title || !notice().isVisible())
                return;
            queue_click_control(notice_ok());
            queue_click_control(notice_close_control());
        };
        watch.while_open = [&c](QMessageBox& box) { expect_while_welcome_open(c, box); };
        start_watched(site, watch);

        if (c.notice_title) {
            expect_notice_takes_clicks(c.notice_title);
            close_notice_with_ok();
        } else {
            EXPECT_FALSE(notice().isVisible());
            EXPECT_TRUE(main_window()->isVisible());
            EXPECT_TRUE(main_window()->isEnabled());
        }
        end_program_for_test();
    }
}

// The block page on a listing raises the notice over the running program: no box is open,
// and the notice takes the user's click at once.
TEST_F(StartupNoticeTest, ANoticeRaisedAfterStartTakesClicksAtOnce) {
    test::FakeSite site(site_folders());
    start(site);
    EXPECT_FALSE(notice().isVisible());
    site.set_every_page(block_page());
    show_listing_view();
    list_folder(1);
    expect_notice_takes_clicks("非常抱歉：");
    close_notice_with_ok();
}

}  // namespace
}  // namespace pelvaro::testing
