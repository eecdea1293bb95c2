// What the user does while a routine lets pending events through. Each case queues one
// user action (a click at a point of a window, or a close request) before the routine's
// pump, runs the routine, and checks the program's end state. Under the sanitizers a
// stale reference, a window deleted under a handler or a handler run after the clean-up
// shows as a report.

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "browser/browse_harness.h"
#include "browser/report_columns.h"
#include "browser/row_actions.h"
#include "browser/views.h"
#include "kit/button_ex.h"
#include "kit/find_control.h"
#include "kit/toolbar_ex.h"
#include "kit/window_ex.h"
#include "support/control_points.h"
#include "web/regex_matcher.h"

namespace pelvaro::testing {
namespace {

using namespace main_controls;
using test::SiteFolder;

// The routines that let pending events through, each reached as a user reaches it.
enum class Routine {
    kCopyCell,           // a copy cell's notice counts its line breaks
    kStartUpBlockPage,   // the folder list fills after the block notice came up
    kStartUpRetry,       // the folder list waits before fetching the space page again
    kListingRetryPause,  // the UI while the listing waits before its next attempt
};

const char* routine_name(Routine routine) {
    switch (routine) {
        case Routine::kCopyCell:
            return "CopyCell";
        case Routine::kStartUpBlockPage:
            return "StartUpBlockPage";
        case Routine::kStartUpRetry:
            return "StartUpRetry";
        case Routine::kListingRetryPause:
            return "ListingRetryPause";
    }
    return "";
}

// Where an action's hand goes.
enum class Target { kMainWindow, kNoticeWindow };

// One user action. `queue` queues it; it runs the next time pending events are processed.
struct Action {
    const char* name;
    Target target;
    bool ends_program;
    std::function<void()> queue;
};

kit::FormWindow& main_form() {
    return *main_window();
}

kit::FormWindow& notice_form() {
    return *notice_window();
}

QPoint folder_item_point(int index) {
    return list_item_point(*main_control<kit::ListboxEx>(kFolderList), index);
}

// Where the cell is drawn; while the list is emptied for a run, where its row was.
QPoint cell_point(int row, int column) {
    auto& report = *main_control<kit::SuperlistboxEx>(kReportList);
    QTableWidget* table = report.table();
    if (row <= table->rowCount())
        return testing::cell_point(report, row, column);
    const int height = table->verticalHeader()->defaultSectionSize();
    return window_point(*table->viewport(),
                        QRect(table->columnViewportPosition(column - 1), (row - 1) * height,
                              table->columnWidth(column - 1), height));
}

QPoint toolbar_button_point(int button) {
    return testing::toolbar_button_point(*main_control<kit::ToolbarEx>(kToolbar), button);
}

QPoint caption_button_point(kit::FormWindow& window, const char* frame, const char* button) {
    return window_point(
        *caption_control(*kit::find_control<kit::WindowEx>(&window, frame), button));
}

void queue_main_click(QPoint at) {
    queue_click_at(main_form(), at);
}

void queue_notice_click(QPoint at) {
    queue_click_at(notice_form(), at);
}

// The system's close command for the main window. While the program starts, the window
// is not on screen yet, so the request reaches the window object itself.
void queue_main_close_request() {
    if (main_form().windowHandle())
        queue_close_request(main_form());
    else
        QCoreApplication::postEvent(&main_form(), new QCloseEvent);
}

void queue_folder_click() {
    queue_main_click(folder_item_point(2));
}

void queue_next_page_click() {
    queue_main_click(window_point(*main_control<kit::LabelEx>(kNextPageLabel)));
}

// Folder 1 lists on one page, folder 2 on two; the block page carries both.
std::vector<SiteFolder> site_folders() {
    return {{"21", "小说", 3}, {"22", "电子书", 25}};
}

// A listing of three files whose second name is far longer than the first: its notice
// replaces a shorter one while that one's line breaks are still being counted.
std::string listing_of_uneven_names() {
    std::string long_name;
    for (int i = 0; i < 120; ++i)
        long_name += "很长的名字";
    const std::string names[] = {"短.zip", long_name + ".zip", "中等长度的名字.zip"};
    std::string html =
        "<html><body>Total:&nbsp;<b>3</b>\n<table><tr><td>文件名称</td><td>文件大小</td></tr>\n";
    for (int i = 0; i < 3; ++i) {
        html += "<tr><td><a href=\"file/u" + std::to_string(i + 1) +
                ".html\" target=\"_blank\" title=\"" + names[i] + "\">" + names[i] +
                "</a></td>\n<td class=\"txtgray\">1 KB</td></tr>\n";
    }
    return html + "</table><div style=\"padding-top:8px\"></div></body></html>\n";
}

std::vector<Action> actions() {
    return {
        {"FolderItem", Target::kMainWindow, false, &queue_folder_click},
        {"CopyCellOfRow2", Target::kMainWindow, false,
         [] { queue_main_click(cell_point(2, report_columns::kCopy)); }},
        {"DownloadCellOfRow2", Target::kMainWindow, false,
         [] { queue_main_click(cell_point(2, report_columns::kDownload)); }},
        {"PrevPageLabel", Target::kMainWindow, false,
         [] { queue_main_click(window_point(*main_control<kit::LabelEx>(kPrevPageLabel))); }},
        {"NextPageLabel", Target::kMainWindow, false, &queue_next_page_click},
        {"ToolbarListing", Target::kMainWindow, false,
         [] { queue_main_click(toolbar_button_point(kListingView)); }},
        {"ToolbarHome", Target::kMainWindow, false,
         [] { queue_main_click(toolbar_button_point(kHomeView)); }},
        {"FrameMenu", Target::kMainWindow, false,
         [] { queue_main_click(caption_button_point(main_form(), kFrame, "menu")); }},
        {"FrameMinimise", Target::kMainWindow, false,
         [] { queue_main_click(caption_button_point(main_form(), kFrame, "minimise")); }},
        {"FrameClose", Target::kMainWindow, true,
         [] { queue_main_click(caption_button_point(main_form(), kFrame, "close")); }},
        {"MainCloseRequest", Target::kMainWindow, true, &queue_main_close_request},
        {"CloseThenFolderItem", Target::kMainWindow, true,
         [] {
             queue_main_close_request();
             queue_folder_click();
         }},
        {"CloseThenNextPage", Target::kMainWindow, true,
         [] {
             queue_main_close_request();
             queue_next_page_click();
         }},
        {"NoticeOk", Target::kNoticeWindow, false,
         [] {
             queue_notice_click(window_point(
                 *kit::find_control<kit::ButtonEx>(&notice_form(), notice_controls::kOkButton)));
         }},
        {"NoticeFrameClose", Target::kNoticeWindow, false,
         [] {
             queue_notice_click(
                 caption_button_point(notice_form(), notice_controls::kFrame, "close"));
         }},
        {"NoticeCloseRequest", Target::kNoticeWindow, false,
         [] { queue_close_request(notice_form()); }},
    };
}

// Whether the user can reach the action's window while the routine runs. The main
// window is not on screen while the program starts; the notice is on screen in the
// routines that show one first.
bool reachable(Routine routine, const Action& action) {
    const bool starting =
        routine == Routine::kStartUpBlockPage || routine == Routine::kStartUpRetry;
    if (action.target == Target::kNoticeWindow)
        return routine != Routine::kStartUpRetry;
    return !starting || action.name == std::string("MainCloseRequest");
}

using Case = std::tuple<Routine, int>;

class NestedPumpTest : public BrowseTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        routine_ = std::get<0>(GetParam());
        action_ = actions()[static_cast<std::size_t>(std::get<1>(GetParam()))];
    }

    void TearDown() override {
        qApp->removeEventFilter(&show_watch_);
        BrowseTest::TearDown();
    }

    // Queues the action, then a probe that notes whether it ran inside a pump.
    void queue_action() {
        main_at_action_ = main_window();
        action_.queue();
        QMetaObject::invokeMethod(
            qApp, [this] { handled_inside_pump_ = kit::inside_pending_events(); },
            Qt::QueuedConnection);
    }

    // A copy click on row 1 while row 2's notice is on screen; the action is queued
    // behind the click and runs inside the pump of the notice's line-break count.
    void run_copy_cell() {
        start(site_);
        site_.set_every_page(listing_of_uneven_names());
        show_listing_view();
        list_folder(1);
        for (int row : {1, 2}) {
            copied_notices_[row] =
                copied_notice_text(report().cell_text(row, report_columns::kName),
                                   report().cell_text(row, report_columns::kLink));
        }
        click_cell(2, report_columns::kCopy);
        ASSERT_TRUE(notice_form().isVisible());
        queue_click_at(main_form(), cell_point(1, report_columns::kCopy));
        queue_action();
        settle();
    }

    // The block page carries the folders: the notice comes up, and the action, queued as
    // it does, runs in the pumps between the folder items.
    void run_start_up_block_page() {
        site_.set_every_page(test::block_page(local_to_utf8(block_page_marker()).bytes()) +
                             test::space_page(site_folders()));
        show_watch_.on_show = [this](QObject* shown) {
            if (shown == notice_window() && !queued_) {
                queued_ = true;
                queue_action();
            }
        };
        qApp->installEventFilter(&show_watch_);
        start(site_);
        site_.set_every_page("");
    }

    // The first space page comes back empty: the action, queued as soon as the answer
    // came, runs while the folder list waits to fetch the page again.
    void run_start_up_retry() {
        site_.set_empty_responses(1);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [this, &watch] {
            if (site_.requested_paths().empty())
                return;
            watch.stop();
            queue_action();
        });
        watch.start(1);
        start(site_);
    }

    // The first listing page comes back empty: the action runs on the UI thread while
    // the listing waits before its next attempt.
    void run_listing_retry_pause() {
        start(site_);
        show_listing_view();
        list_folder(1);
        click_cell(2, report_columns::kCopy);
        const int before = site_.listing_requests();
        site_.set_empty_responses(1);
        click_folder(2);
        ASSERT_TRUE(wait_until([&] { return site_.listing_requests() > before; }));
        ASSERT_TRUE(listing_run_active());
        queue_action();
        settle();
    }

    void run_routine() {
        switch (routine_) {
            case Routine::kCopyCell:
                return run_copy_cell();
            case Routine::kStartUpBlockPage:
                return run_start_up_block_page();
            case Routine::kStartUpRetry:
                return run_start_up_retry();
            case Routine::kListingRetryPause:
                return run_listing_retry_pause();
        }
    }

    // The routine's own outcome, when the action left the program running.
    void expect_routine_outcome() {
        switch (routine_) {
            case Routine::kCopyCell: {
                const int row = action_.name == std::string("CopyCellOfRow2") ? 2 : 1;
                EXPECT_TRUE(notice_form().isVisible());
                EXPECT_EQ(browse_state().notice_text, copied_notices_[row]);
                EXPECT_EQ(unicode(notice_label().caption()), unicode(copied_notices_[row]));
                EXPECT_EQ(notice_form().height(), 175);
                break;
            }
            case Routine::kStartUpBlockPage:
            case Routine::kStartUpRetry:
                EXPECT_EQ(folder_titles(),
                          QStringList({QStringLiteral("小说"), QStringLiteral("电子书"),
                                       QStringLiteral("联系作者")}));
                break;
            case Routine::kListingRetryPause:
                // The run that was loading lists folder 2, whatever was clicked meanwhile.
                EXPECT_EQ(browse_state().folder_prefix.get(),
                          build_folder_prefix(browse_state().encoded_account, Text("22")));
                break;
        }
    }

    static kit::LabelEx& notice_label() {
        return *kit::find_control<kit::LabelEx>(&notice_form(), notice_controls::kLabel);
    }

    // The program still does what its user asks: folder 1 lists its three files.
    void expect_program_still_works() {
        ASSERT_FALSE(kit::program_ending());
        if (!main_form().isVisible() || main_form().isMinimized())
            main_form().showNormal();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        show_listing_view();
        list_folder(1);
        expect_run_ended();
        EXPECT_EQ(report().row_count(), 3);
    }

    // The program ended: nothing more is listed, the clean-up runs once the loop is over,
    // and the windows were never deleted under a handler.
    void expect_program_ended() {
        EXPECT_EQ(kit::requested_exit_code(), 0);
        EXPECT_FALSE(main_at_action_.isNull())
            << "the main window was deleted before the loop ended";
        const int requests = site_.listing_requests();
        settle();
        kit::finish_program();
        EXPECT_FALSE(listing_run_active());
        EXPECT_EQ(site_.listing_requests(), requests) << "a run started after the end";
        EXPECT_EQ(browse_state().shared_matcher, nullptr) << "the clean-up did not run";
        EXPECT_EQ(main_window(), nullptr);
    }

    // Calls `on_show` for every object shown.
    struct ShowWatch : QObject {
        std::function<void(QObject*)> on_show;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && on_show)
                on_show(watched);
            return false;
        }
    };

    test::FakeSite site_{site_folders()};
    Routine routine_ = Routine::kCopyCell;
    Action action_;
    ShowWatch show_watch_;
    bool queued_ = false;
    bool handled_inside_pump_ = false;
    QPointer<kit::FormWindow> main_at_action_;
    Text copied_notices_[3];
};

TEST_P(NestedPumpTest, ActionQueuedBeforeThePump) {
    run_routine();
    if (HasFatalFailure())
        return;
    if (routine_ != Routine::kListingRetryPause) {
        EXPECT_TRUE(handled_inside_pump_) << "the action did not run inside the routine's pump";
    }
    if (!kit::program_ending()) {
        ASSERT_TRUE(wait_for_listing());
    }
    settle();
    if (action_.ends_program) {
        expect_program_ended();
        return;
    }
    expect_routine_outcome();
    expect_program_still_works();
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(routine_name(std::get<0>(info.param))) + "_" +
           actions()[static_cast<std::size_t>(std::get<1>(info.param))].name;
}

// Every action the user can reach while each routine runs.
std::vector<Case> reachable_cases() {
    std::vector<Case> cases;
    for (Routine routine : {Routine::kCopyCell, Routine::kStartUpBlockPage, Routine::kStartUpRetry,
                            Routine::kListingRetryPause}) {
        const std::vector<Action> all = actions();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (reachable(routine, all[i]))
                cases.emplace_back(routine, static_cast<int>(i));
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Routines, NestedPumpTest, ::testing::ValuesIn(reachable_cases()),
                         case_name);

}  // namespace
}  // namespace pelvaro::testing
