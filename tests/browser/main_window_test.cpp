/*
 * Checks what the program has built by the time it starts: what existed when the welcome box was
 * open, which controls the home view shows, the report list's columns, the popup menu, the account
 * texts and where the main window sits. The `StartedProgram` fixture starts the program, and its
 * `inspect_welcome_box` hook is overridden to record counts and the caption while the box is open,
 * so the first test can require that columns, toolbar buttons and menu items are added only after
 * the box. Text expectations are written in UTF-8 and converted with `gbk` to the local code page
 * the controls store.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "browser/browse_state.h"
#include "browser/main_window.h"
#include "browser/notice_window.h"
#include "browser/views.h"
#include "kit/control_ex.h"
#include "kit/groupphoto_ex.h"
#include "kit/label_ex.h"
#include "kit/menu_ex.h"
#include "kit/superlistbox_ex.h"
#include "kit/toolbar_ex.h"
#include "started_program.h"
#include "web/codepage.h"

namespace pelvaro {
namespace {

using namespace main_controls;

// Expectations are written in UTF-8, while the controls hold local code-page Text, so each literal
// is converted before comparing.
Text gbk(const char* utf8) {
    return utf8_to_local(utf8);
}

class MainWindowStart : public testing::StartedProgram {
protected:
    // What the set-up had done when the welcome box was open.
    struct AtWelcome {
        // The -1 and true defaults are values the hook must overwrite; if it never ran, the zero
        // and false checks would fail instead of passing.
        int columns = -1;
        int buttons = -1;
        int menu_items = -1;
        bool notice_loaded = false;
        bool notice_visible = true;
        Text caption;
    };

    void inspect_welcome_box(QMessageBox&) override {
        at_welcome_.columns = main_control<kit::SuperlistboxEx>(kReportList)->column_count();
        at_welcome_.buttons = main_control<kit::ToolbarEx>(kToolbar)->button_count();
        at_welcome_.menu_items = browse_state().popup_menu->item_count();
        at_welcome_.notice_loaded = notice_window() != nullptr;
        // Checks for null first, so a notice window not yet loaded counts as not visible.
        at_welcome_.notice_visible = notice_window() && notice_window()->isVisible();
        at_welcome_.caption = main_window()->caption();
    }

    AtWelcome at_welcome_;
};

TEST_F(MainWindowStart, WelcomeBoxComesBeforeColumnsButtonsAndMenuItems) {
    // Exactly one message box appeared during start, the welcome box.
    ASSERT_EQ(box_texts_.size(), 1);
    EXPECT_EQ(box_texts_[0], QString::fromUtf8("Corvalt提醒 :欢迎使用Pelvaro1      "))
        << "the text keeps its six trailing spaces";
    EXPECT_EQ(at_welcome_.columns, 0);
    EXPECT_EQ(at_welcome_.buttons, 0);
    EXPECT_EQ(at_welcome_.menu_items, 0);
    EXPECT_TRUE(at_welcome_.notice_loaded);
    EXPECT_FALSE(at_welcome_.notice_visible);
    EXPECT_EQ(at_welcome_.caption, gbk("Pelvaro"));
}

TEST_F(MainWindowStart, StartsInTheHomeViewWithButtonTwoSelected) {
    struct Expect {
        const char* name;
        bool visible;
    };
    const Expect views[] = {{kReportList, false},     {kProgressBar, false},
                            {kDividerPicture, false}, {kFolderList, false},
                            {kLoadingPicture, false}, {kPageLabel, false},
                            {kPrevPageLabel, false},  {kNextPageLabel, false},
                            {kBannerPicture, true},   {kIconList, true}};
    for (const Expect& e : views) {
        EXPECT_EQ(main_control<kit::ControlEx>(e.name)->visible(), e.visible) << e.name;
    }
    // At start the banner and icon list are moved and stretched across the window's width, away
    // from their stored places.
    EXPECT_EQ(main_control<kit::ControlEx>(kBannerPicture)->geometry(), QRect(1, 61, 748, 64));
    EXPECT_EQ(main_control<kit::ControlEx>(kIconList)->geometry(), QRect(1, 126, 748, 337));
    auto* toolbar = main_control<kit::ToolbarEx>(kToolbar);
    ASSERT_EQ(toolbar->button_count(), 2);
    // Toolbar buttons are counted from 1; button 2, the home view, is the selected one.
    EXPECT_TRUE(toolbar->is_selected(2));
    EXPECT_FALSE(toolbar->is_selected(1));
    EXPECT_EQ(toolbar->button_width(1), 122);
    EXPECT_EQ(toolbar->button_width(2), 122);
}

TEST_F(MainWindowStart, ReportListHasItsFiveColumns) {
    struct Column {
        const char* title;
        int width;
        std::optional<std::uint32_t> colour;
        int kind;
    };
    // Column 1 has width 0; the two columns of kind 2 are the download and copy-link columns the
    // listing fills.
    const Column expected[] = {{"资源地址", 0, std::nullopt, 0},
                               {"资源名称", 400, 0xFF8800, 0},
                               {"文件大小", 78, 0x0000FF, 0},
                               {"下载资源", 60, 0xFF8800, 2},
                               {"复制外链", 60, std::nullopt, 2}};
    auto* report = main_control<kit::SuperlistboxEx>(kReportList);
    ASSERT_EQ(report->column_count(), 5);
    for (int i = 0; i < 5; ++i) {
        const int column = i + 1;
        EXPECT_EQ(report->column_title(column), gbk(expected[i].title)) << column;
        EXPECT_EQ(report->column_width(column), expected[i].width) << column;
        EXPECT_EQ(report->column_text_colour(column), expected[i].colour) << column;
        EXPECT_EQ(report->column_settings(column).kind, expected[i].kind) << column;
    }
    // The hidden first column holds each file's full address.
    EXPECT_FALSE(report->column_shown(1));
    EXPECT_EQ(report->row_count(), 0);
}

TEST_F(MainWindowStart, PopupMenuHasFourItemsWithIdsOneToFour) {
    const kit::MenuEx& menu = *browse_state().popup_menu;
    EXPECT_EQ(menu.item_ids(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(menu.item_text(1), gbk("关于软件"));
    // Item 2 is the separator, so only items 1, 3 and 4 have their text checked.
    EXPECT_EQ(menu.item_kind(2), kit::MenuEx::kSeparator);
    EXPECT_EQ(menu.item_text(3), gbk("Corvalt博客"));
    EXPECT_EQ(menu.item_text(4), gbk("Corvaltqq群"));
    EXPECT_EQ(menu.item_kind(3), 0);
    EXPECT_TRUE(menu.has_item_callback());
    EXPECT_EQ(menu.attributes().item_height, 25);
    EXPECT_EQ(menu.attributes().colour_a, 0x606060u);
    // The two colours differ only in their top byte, 0xFF in colour_b.
    EXPECT_EQ(menu.attributes().colour_b, 0xFF606060u);
}

TEST_F(MainWindowStart, AccountTextsAndFolderIcon) {
    const BrowseState& state = browse_state();
    // Every byte of the account is percent-escaped, so the expected text holds no bare character.
    EXPECT_EQ(state.encoded_account, Text("%43%6F%72%76%61%6C%74%E5%8D%9A%E5%AE%A2"))
        << "letters are escaped too";
    ASSERT_FALSE(state.chat_account.empty());
    for (char c : state.chat_account.bytes())
        EXPECT_TRUE(c >= '0' && c <= '9') << c;
    EXPECT_EQ(state.folder_icon_index, 0);
    EXPECT_EQ(state.image_group->image(0).size(), QSize(18, 20));
    // Page 0 until a folder is first listed; choosing a folder then sets page 1.
    EXPECT_EQ(state.page_number.load(), 0);
    EXPECT_TRUE(state.folder_prefix.get().empty());
}

TEST_F(MainWindowStart, WindowIsCentredAndShownWithItsCaption) {
    kit::FormWindow* window = main_window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(750, 500));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // For example, a 1920 by 1080 screen places the window at (585, 290).
    EXPECT_EQ(window->pos(), QPoint((screen.width() - 750) / 2, (screen.height() - 500) / 2));
    EXPECT_EQ(window->caption(), gbk("Pelvaro"));
    EXPECT_TRUE(main_control<kit::LabelEx>(kPrevPageLabel)->disabled());
    EXPECT_TRUE(main_control<kit::LabelEx>(kNextPageLabel)->disabled());
    // Both paging labels start disabled and the page label reads "1/1" before any listing.
    EXPECT_EQ(main_control<kit::LabelEx>(kPageLabel)->caption(), Text("1/1"));
}

}  // namespace
}  // namespace pelvaro
