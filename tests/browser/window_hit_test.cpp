// Every control a user can click, in every state its window takes, is what the window's
// own hit test finds where the user clicks it: its centre, each toolbar button's centre,
// the centre of each list item and report cell it shows. The controls are found on the
// window itself: those shown whose click, item or input event the program handles.

#include <QMenu>
#include <QMetaMethod>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "browser/browse_harness.h"
#include "browser/notice_heights.h"
#include "browser/popup_menu.h"
#include "browser/window_ids.h"
#include "kit/button_ex.h"
#include "kit/editbox_ex.h"
#include "kit/menu_ex.h"

namespace pelvaro::testing {
namespace {

using Names = std::set<std::string>;

// QObject::isSignalConnected is protected; a using-declaration names it publicly, and
// the member pointer it gives applies to any QObject.
struct SignalPeek : QObject {
    using QObject::isSignalConnected;
};

template <typename Control, typename Signal>
bool handled(QWidget& widget, Signal signal) {
    const auto* control = qobject_cast<Control*>(&widget);
    return control && (control->*(&SignalPeek::isSignalConnected))(QMetaMethod::fromSignal(signal));
}

bool is_caption_control(QWidget& widget) {
    return qobject_cast<kit::WindowEx*>(widget.parentWidget()) &&
           handled<QAbstractButton>(widget, &QAbstractButton::clicked);
}

// Whether the program handles a click on `widget` (or, for an edit box, its input).
bool takes_clicks(QWidget& widget) {
    return handled<kit::LabelEx>(widget, &kit::LabelEx::clicked) ||
           handled<kit::ButtonEx>(widget, &kit::ButtonEx::clicked) ||
           handled<kit::PictureEx>(widget, &kit::PictureEx::clicked) ||
           handled<kit::ListboxEx>(widget, &kit::ListboxEx::item_clicked) ||
           handled<kit::SuperlistboxEx>(widget, &kit::SuperlistboxEx::cell_clicked) ||
           handled<kit::ToolbarEx>(widget, &kit::ToolbarEx::button_clicked) ||
           handled<kit::EditboxEx>(widget, &kit::EditboxEx::content_changed) ||
           is_caption_control(widget);
}

// The centres of the items `view` shows (the part of each it shows), or of its viewport
// when it shows none.
std::vector<QPoint> shown_item_points(QAbstractItemView& view) {
    std::vector<QPoint> points;
    const QAbstractItemModel& model = *view.model();
    const QRect area = view.viewport()->rect();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QRect shown = view.visualRect(model.index(row, column)).intersected(area);
            if (!shown.isEmpty())
                points.push_back(window_point(*view.viewport(), shown));
        }
    }
    if (points.empty())
        points.push_back(window_point(*view.viewport()));
    return points;
}

// Where a user clicks `control`, in its window's coordinates.
std::vector<QPoint> click_points(QWidget& control) {
    if (auto* toolbar = qobject_cast<kit::ToolbarEx*>(&control)) {
        std::vector<QPoint> points;
        for (int button = 1; button <= toolbar->button_count(); ++button)
            points.push_back(toolbar_button_point(*toolbar, button));
        return points;
    }
    if (auto* list = qobject_cast<kit::ListboxEx*>(&control))
        return shown_item_points(*list->list());
    if (auto* report = qobject_cast<kit::SuperlistboxEx*>(&control))
        return shown_item_points(*report->table());
    return {window_point(control)};
}

// Checks every point where a user clicks a control of `window` that takes clicks, and
// that those controls are `clickable` (layout names; "menu", "minimise" and "close" for
// the frame's caption controls).
void expect_every_click_reaches(QWidget& window, const Names& clickable) {
    ASSERT_TRUE(window.isVisible());
    Names found;
    int points = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || !takes_clicks(*widget))
            continue;
        found.insert(widget->objectName().toStdString());
        for (const QPoint point : click_points(*widget)) {
            ++points;
            EXPECT_TRUE(reaches(*widget, point));
        }
    }
    EXPECT_EQ(found, clickable);
    EXPECT_GE(points, static_cast<int>(clickable.size()));
}

const Names kCaption = {"menu", "minimise", "close"};

Names with_caption(Names names) {
    names.insert(kCaption.begin(), kCaption.end());
    return names;
}

class WindowHitTest : public BrowseTest {
protected:
    void wait_for_loading() {
        ASSERT_TRUE(wait_until([] { return loading_shown(); }));
    }

    // Starts a listing of folder 1 that stays loading until the gate opens.
    void start_gated_listing() {
        site_.set_listings_gated(true);
        click_folder(1);
        wait_for_loading();
    }

    test::FakeSite site_{{{"51", "电影视频", 45}, {"52", "实用工具", 3}}};
};

TEST_F(WindowHitTest, TheNoticeAtEveryHeight) {
    start(site_);
    for (const std::string& text : notice_texts_of_every_height()) {
        show_notice(local("标题"), local(text.c_str()));
        SCOPED_TRACE("notice height " + std::to_string(notice_window()->height()));
        expect_every_click_reaches(*notice_window(), {notice_controls::kOkButton, "close"});
    }
}

TEST_F(WindowHitTest, TheMainWindowInEachViewAndWhileLoading) {
    using namespace main_controls;
    const Names listing =
        with_caption({kToolbar, kPrevPageLabel, kNextPageLabel, kFolderList, kReportList});
    const struct {
        const char* state;
        std::function<void()> enter;
        Names clickable;
    } states[] = {
        {"the home view at start", [] {}, with_caption({kToolbar})},
        {"the listing view, nothing listed", [] { show_listing_view(); }, listing},
        {"the listing view, a page listed",
         [this] {
             show_listing_view();
             list_folder(1);
         },
         listing},
        {"the listing view on a middle page",
         [this] {
             show_listing_view();
             list_folder(1);
             click_next();
         },
         listing},
        {"the listing view while loading",
         [this] {
             show_listing_view();
             start_gated_listing();
         },
         with_caption({kToolbar, kPrevPageLabel, kNextPageLabel, kFolderList})},
        {"the home view while loading",
         [this] {
             show_listing_view();
             start_gated_listing();
             click_toolbar_button(kHomeView);
         },
         with_caption({kToolbar})},
        {"the home view after a listing ended there",
         [this] {
             show_listing_view();
             start_gated_listing();
             click_toolbar_button(kHomeView);
             site_.set_listings_gated(false);
             ASSERT_TRUE(wait_for_listing());
         },
         with_caption({kToolbar, kReportList})},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        start(site_);
        s.enter();
        expect_every_click_reaches(*main_window(), s.clickable);
        site_.set_listings_gated(false);
        end_program_for_test();
    }
}

TEST_F(WindowHitTest, TheAboutWindowOpenedFromTheMenu) {
    start(site_);
    kit::FormWindow* about = open_about_from_menu();
    ASSERT_NE(about, nullptr);
    expect_every_click_reaches(*about, {"图片框EX3", kChangeLogBox, "minimise", "close"});
}

}  // namespace
}  // namespace pelvaro::testing
