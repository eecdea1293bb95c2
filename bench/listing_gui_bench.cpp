// The listing as the user sees it against the same page fetched and scraped without the
// windows, and how long the UI thread goes without a timer tick while a page of 2,000
// rows is listed. Offscreen, against the demo site on 127.0.0.1; the 2,000-row page is
// served by a page hook, since the site itself lists 20 files a page.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <thread>

#include "browser/browse_state.h"
#include "browser/folder_list.h"
#include "browser/listing_worker.h"
#include "browser/main_window.h"
#include "browser/program_entry.h"
#include "browser/site_rules.h"
#include "browser/views.h"
#include "demo_site.h"
#include "kit/application.h"
#include "kit/runtime.h"
#include "kit/superlistbox_ex.h"
#include "support/modal_box_closer.h"
#include "support/site_pages.h"
#include "web/codepage.h"
#include "web/http_control.h"
#include "web/page_fetch.h"
#include "web/regex_matcher.h"

namespace pelvaro {
namespace {

// The demo site's 45-file folder, fifth in the folder list.
constexpr int kFortyFiveFileFolder = 5;
const char* const kFortyFiveFileFolderId = "105";
// A folder only the page hook knows, whose one page holds 2,000 rows.
const test::SiteFolder kTwoThousandRowFolder{"9999", "大合集", 2000, true, 2000};
// A 45-file folder only the page hook knows, answered after a delay like a site across a
// network, so the figures can be set beside a real exchange's time.
const test::SiteFolder kDistantFolder{"9898", "远方", 45};
constexpr std::chrono::milliseconds kDistantDelay{30};

demo::DemoSite& site() {
    static demo::DemoSite* demo_site = [] {
        auto* started = new demo::DemoSite(*demo::load_demo_data(demo::default_data_path()));
        started->set_page_hook([](const std::string&, const std::string& query) {
            std::optional<std::string> page;
            if (query.find("folder_id=" + kTwoThousandRowFolder.id + "&") != std::string::npos)
                page = test::listing_page(kTwoThousandRowFolder, 1);
            if (query.find("folder_id=" + kDistantFolder.id + "&") != std::string::npos) {
                std::this_thread::sleep_for(kDistantDelay);
                page = test::listing_page(kDistantFolder, 1);
            }
            return page;
        });
        started->start(0);
        return started;
    }();
    return *demo_site;
}

// The program started once against the site, in the listing view.
void ensure_program() {
    if (main_window())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "listing_gui_bench";
    static char* argv[] = {name, nullptr};
    static auto* app = new kit::Application(argc, argv);
    (void)app;
    http_global_init();
    set_site_root_for_testing(utf8_to_local(site().root()));
    testing::ModalBoxCloser closer;
    start_program();
    toolbar_button_click(kListingView);
}

// Runs the UI thread's events as its message loop does, sleeping while none wait.
void run_events_until_listed() {
    while (listing_run_active())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Lets the window finish painting what the last run left, outside the measured time.
void settle_window(benchmark::State& state) {
    state.PauseTiming();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 20)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.ResumeTiming();
}

int listed_rows() {
    return main_control<kit::SuperlistboxEx>(main_controls::kReportList)->row_count();
}

// From the folder choice to the run's end: its 20 rows in the list and the list shown.
void BM_FolderChoiceToTwentyRowsShown(benchmark::State& state) {
    ensure_program();
    for (auto _ : state) {
        settle_window(state);
        folder_item_click(kFortyFiveFileFolder);
        run_events_until_listed();
    }
    if (listed_rows() != 20)
        state.SkipWithError("the page did not list 20 rows");
}
BENCHMARK(BM_FolderChoiceToTwentyRowsShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, until the window has painted the rows.
void BM_FolderChoiceToTwentyRowsPainted(benchmark::State& state) {
    ensure_program();
    for (auto _ : state) {
        settle_window(state);
        folder_item_click(kFortyFiveFileFolder);
        run_events_until_listed();
        main_window()->repaint();
    }
    if (listed_rows() != 20)
        state.SkipWithError("the page did not list 20 rows");
}
BENCHMARK(BM_FolderChoiceToTwentyRowsPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page fetched and scraped on the calling thread, without the windows.
void BM_FetchAndScrapeTwentyRows(benchmark::State& state) {
    ensure_program();
    const Text url = listing_page_url(
        build_folder_prefix(browse_state().encoded_account, Text(kFortyFiveFileFolderId)), 1);
    int rows = 0;
    for (auto _ : state) {
        const Text page = fetch_page_text({url});
        int pages = count_pages(read_total_count(page));
        RegexMatcher matcher;
        matcher.run(file_row_pattern(), cut_file_table(page));
        rows = matcher.match_count();
        for (int i = 1; i <= rows; ++i) {
            benchmark::DoNotOptimize(file_page_url(matcher.submatch_text(i, 1)));
            benchmark::DoNotOptimize(matcher.submatch_text(i, 2));
            benchmark::DoNotOptimize(matcher.submatch_text(i, 3));
        }
        benchmark::DoNotOptimize(pages);
    }
    if (rows != 20)
        state.SkipWithError("the page did not scrape 20 rows");
}
BENCHMARK(BM_FetchAndScrapeTwentyRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lists page 1 of `folder` as a folder choice does: the page number and the prefix, then
// a run.
void start_listing_of(const test::SiteFolder& folder) {
    browse_state().page_number = 1;
    browse_state().folder_prefix.set(
        build_folder_prefix(browse_state().encoded_account, Text(folder.id.c_str())));
    start_listing_worker();
}

// The same pair of measures against a site that takes 30 ms to answer.
void BM_DistantFolderToTwentyRowsShown(benchmark::State& state) {
    ensure_program();
    for (auto _ : state) {
        settle_window(state);
        start_listing_of(kDistantFolder);
        run_events_until_listed();
    }
    if (listed_rows() != 20)
        state.SkipWithError("the page did not list 20 rows");
}
BENCHMARK(BM_DistantFolderToTwentyRowsShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DistantFetchAndScrapeTwentyRows(benchmark::State& state) {
    ensure_program();
    const Text url = listing_page_url(
        build_folder_prefix(browse_state().encoded_account, Text(kDistantFolder.id.c_str())), 1);
    int rows = 0;
    for (auto _ : state) {
        const Text page = fetch_page_text({url});
        RegexMatcher matcher;
        matcher.run(file_row_pattern(), cut_file_table(page));
        rows = matcher.match_count();
        benchmark::DoNotOptimize(count_pages(read_total_count(page)));
    }
    if (rows != 20)
        state.SkipWithError("the page did not scrape 20 rows");
}
BENCHMARK(BM_DistantFetchAndScrapeTwentyRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1 ms timer ticks on the UI thread while 2,000 rows are listed; the counter is the
// longest time between two ticks.
void BM_TimerGapWhileListingTwoThousandRows(benchmark::State& state) {
    ensure_program();
    qint64 longest_gap_ms = 0;
    for (auto _ : state) {
        QElapsedTimer since_tick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, &ticker,
                         [&] { longest_gap_ms = std::max(longest_gap_ms, since_tick.restart()); });
        ticker.start(1);
        since_tick.start();
        start_listing_of(kTwoThousandRowFolder);
        while (listing_run_active())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest_gap_ms = std::max(longest_gap_ms, since_tick.elapsed());
    }
    if (listed_rows() != 2000)
        state.SkipWithError("the page did not list 2,000 rows");
    state.counters["longest_tick_gap_ms"] = static_cast<double>(longest_gap_ms);
}
BENCHMARK(BM_TimerGapWhileListingTwoThousandRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
}  // namespace pelvaro
