// The frame's popup menu, its commands and the about window.

#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "browser/browse_harness.h"
#include "browser/popup_menu.h"
#include "browser/window_ids.h"
#include "kit/editbox_ex.h"
#include "kit/menu_ex.h"
#include "kit/window_ex.h"

namespace pelvaro::testing {
namespace {

// Each test starts the browser against a fake site without folders, then reads the popup menu and
// the about window through the shared browse state.
class PopupMenuTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        start(site_);
    }

    // Looks the about window up by its window id among the loaded windows; the tests read nullptr
    // from it as "the window is closed".
    static kit::FormWindow* about() { return kit::loaded_window(kAboutWindowId); }

    // Finds a control of type T by its name inside the about window; it depends on about() having
    // found the window.
    template <typename T>
    static T* about_control(const char* name) {
        return kit::find_control<T>(about(), name);
    }

    // True only when the popup menu has built a menu and that menu is visible; a menu that was
    // never built counts as not shown.
    static bool menu_shown() {
        QMenu* menu = browse_state().popup_menu->shown_menu();
        return menu && menu->isVisible();
    }

    // Hides the popup so the next check or test does not start with it open; does nothing when no
    // menu was built.
    static void close_menu() {
        if (QMenu* menu = browse_state().popup_menu->shown_menu())
            menu->hide();
    }

    test::FakeSite site_{{}};
};

TEST_F(PopupMenuTest, OnlyTheFrameEventOneShowsTheMenu) {
    // Zero, 2, a negative value and a large value are each sent first, so a check that only looked
    // at truth or sign would fail here.
    for (const int value : {0, 2, -1, 100}) {
        frame_menu_event(value);
        EXPECT_FALSE(menu_shown()) << value;
    }
    frame_menu_event(1);
    EXPECT_TRUE(menu_shown());
    close_menu();
}

// The frame's menu control raises the event with 1.
TEST_F(PopupMenuTest, TheFramesMenuControlShowsTheMenu) {
    auto* frame = main_control<kit::WindowEx>(main_controls::kFrame);
    // The caption must carry a button named "menu" before clicking it proves anything about the
    // event.
    ASSERT_NE(frame->caption_button(QStringLiteral("menu")), nullptr);
    click_caption("menu");
    EXPECT_TRUE(menu_shown());
    close_menu();
}

TEST_F(PopupMenuTest, LinksOpenAndTheSeparatorAndUnknownIdsDoNothing) {
    // By the test's name, 2 is the separator; 0, 5 and -3 are ids the menu does not have, and none
    // of them may open a link or the about window.
    for (const int id : {2, 0, 5, -3})
        menu_item_callback(id, 0, 0, 0);
    EXPECT_TRUE(desktop_.opened.empty());
    EXPECT_EQ(about(), nullptr);

    // Items 3 and 4 each hand one link to the fake desktop, in the order chosen.
    browse_state().popup_menu->choose(3);
    browse_state().popup_menu->choose(4);
    ASSERT_EQ(desktop_.opened.size(), 2u);
    EXPECT_EQ(desktop_.opened[0], blog_link());
    EXPECT_EQ(desktop_.opened[1], group_link());
    // The link texts are pinned here as well as compared with what was opened, so a change to
    // either text fails this test.
    EXPECT_EQ(blog_link(), Text("http://blog.pelvaro.example/"));
    EXPECT_EQ(group_link(), Text("http://qun.pelvaro.example/join"));
}

TEST_F(PopupMenuTest, AboutWindowShowsItsStoredTextsWithAReadOnlyChangeLog) {
    browse_state().popup_menu->choose(1);
    ASSERT_NE(about(), nullptr);
    EXPECT_TRUE(about()->visible());
    EXPECT_EQ(unicode(about_control<kit::LabelEx>("标签EX2")->caption()),
              QStringLiteral("版本：V11.3"));
    const QString intro = unicode(about_control<kit::LabelEx>("标签EX1")->caption());
    // The intro begins with two ideographic spaces (U+3000) and is a single line, with no line
    // feed anywhere in it.
    EXPECT_TRUE(intro.startsWith(QStringLiteral("\u3000\u3000本软件由Corvalt制作")));
    EXPECT_TRUE(intro.endsWith(QStringLiteral("一键下载，快速方便！")));
    EXPECT_FALSE(intro.contains(QLatin1Char('\n')));

    auto* change_log = about_control<kit::EditboxEx>(kChangeLogBox);
    EXPECT_TRUE(change_log->read_only());
    // Change-log lines are separated by CR LF; splitting gives 15 pieces, the third empty as the
    // blank line between entries.
    const QStringList lines = change_log->content_string().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], QStringLiteral("●V1.3"));
    EXPECT_EQ(lines[1], QStringLiteral("[更新] 新版界面，更时尚|更简洁|更稳定！"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("[提醒] ")));
    EXPECT_EQ(lines[14], QStringLiteral("[提醒] 可以自定义背景图，同目录bsf.jpg"));

    // Typing into the change log changes nothing.
    const QString before = change_log->content_string();
    // The editor gets focus first so the key clicks reach it; with read-only set, its content
    // stays the same.
    change_log->editor()->setFocus();
    QTest::keyClicks(change_log->editor(), QStringLiteral("abc"));
    EXPECT_EQ(change_log->content_string(), before);
}

TEST_F(PopupMenuTest, ChoosingAboutTwiceGivesOneWindow) {
    // A second about command must reuse the open window. Counting the top-level windows that carry
    // the about id also catches a duplicate hidden behind the first.
    menu_command(1, 0, 0, 0);
    kit::FormWindow* first = about();
    ASSERT_NE(first, nullptr);
    menu_command(1, 0, 0, 0);
    EXPECT_EQ(about(), first);
    int about_windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<kit::FormWindow*>(widget);
        about_windows += window && window->window_id() == kAboutWindowId ? 1 : 0;
    }
    EXPECT_EQ(about_windows, 1);
}

TEST_F(PopupMenuTest, EscClosesTheAboutWindowAndItOpensAgainReadOnly) {
    menu_command(1, 0, 0, 0);
    ASSERT_NE(about(), nullptr);
    // Unlocks the change log so the check after reopening shows that read-only is set again on
    // each opening, not carried over from the closed window.
    about_control<kit::EditboxEx>(kChangeLogBox)->set_read_only(false);
    // The key goes where the keyboard is: the about window takes it as it comes up.
    ASSERT_TRUE(
        wait_until([] { return QGuiApplication::focusWindow() == about()->windowHandle(); }));
    // Escape goes to the focused window, which the wait above confirmed to be the about window;
    // closing it makes about() return nullptr.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    ASSERT_TRUE(wait_until([] { return about() == nullptr; }));

    // The reopened window is built afresh, with the change log read-only again and the version
    // label restored.
    menu_command(1, 0, 0, 0);
    ASSERT_NE(about(), nullptr);
    EXPECT_TRUE(about_control<kit::EditboxEx>(kChangeLogBox)->read_only());
    EXPECT_EQ(unicode(about_control<kit::LabelEx>("标签EX2")->caption()),
              QStringLiteral("版本：V11.3"));
}

}  // namespace
}  // namespace pelvaro::testing
