#include "browser/listing_worker.h"

#include <utility>
#include <vector>

#include "browser/browse_state.h"
#include "browser/listing_run.h"
#include "browser/main_window.h"
#include "browser/notice_window.h"
#include "browser/report_columns.h"
#include "browser/site_rules.h"
#include "browser/ui_steps.h"
#include "browser/unreachable_notice.h"
#include "kit/label_ex.h"
#include "kit/listbox_ex.h"
#include "kit/picture_ex.h"
#include "kit/progressbar_ex.h"
#include "kit/superlistbox_ex.h"
#include "web/page_fetch.h"
#include "web/regex_matcher.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

using namespace main_controls;

// One file of the listing, as its row shows it.
struct FileRow {
    Text link;  // the file page's absolute address
    Text name;
    Text size;
};

// What one attempt got from the site.
struct Attempt {
    int page_count = 0;
    Text file_table;
    bool blocked = false;
};

// What a run's attempts got: the last attempt, and whether any met the block page.
struct Attempts {
    Attempt last;
    bool blocked = false;
};

// Runs `change` on a control of the main window, when the window still has it.
template <typename Control, typename Change>
void change_control(const char* name, Change change) {
    if (auto* control = main_control<Control>(name))
        change(*control);
}

// Loading state: the loading picture over an emptied, hidden report list, and the folder
// list closed to choices.
void enter_loading_state() {
    change_control<kit::PictureEx>(kLoadingPicture, [](auto& c) { c.set_visible(true); });
    change_control<kit::ListboxEx>(kFolderList, [](auto& c) { c.set_disabled(true); });
    change_control<kit::SuperlistboxEx>(kReportList, [](auto& c) {
        c.set_visible(false);
        c.delete_all_rows();
    });
    change_control<kit::ProgressbarEx>(kProgressBar, [](auto& c) { c.set_position(0); });
}

void append_row(int index, const FileRow& file) {
    change_control<kit::SuperlistboxEx>(kReportList, [&file](kit::SuperlistboxEx& report) {
        const int row = report.insert_row(0);
        report.set_cell_text(row, report_columns::kLink, file.link);
        report.set_cell_text(row, report_columns::kName, file.name);
        report.set_cell_text(row, report_columns::kSize, file.size);
        report.set_cell_text(row, report_columns::kDownload, download_cell_text());
        report.set_cell_text(row, report_columns::kCopy, copy_cell_text());
        report.refresh();
    });
    change_control<kit::ProgressbarEx>(kProgressBar, [index](auto& c) { c.set_position(index); });
}

// The end of a run: paging labels, a full progress bar, the page label, and the report
// list shown again.
void leave_loading_state(int page, int page_count) {
    update_paging_labels(page, page_count);
    change_control<kit::ProgressbarEx>(kProgressBar, [](auto& c) { c.set_position(c.maximum()); });
    change_control<kit::LabelEx>(
        kPageLabel, [&](auto& c) { c.set_caption(page_label_text(page, page_count)); });
    change_control<kit::SuperlistboxEx>(kReportList, [](auto& c) { c.set_visible(true); });
    change_control<kit::ListboxEx>(kFolderList, [](auto& c) { c.set_disabled(false); });
    change_control<kit::PictureEx>(kLoadingPicture, [](auto& c) { c.set_visible(false); });
}

// Fetches the current page of the current folder and runs the file pattern over its
// file table. The block test looks at the whole page: the site's block page carries no
// file table, so a test of the table alone would never tell the user.
Attempt fetch_listing(RegexMatcher& matcher) {
    const BrowseState& state = browse_state();
    PageFetch fetch;
    fetch.url = listing_page_url(state.folder_prefix.get(), state.page_number);
    Text page = fetch_page_text(fetch);
    Attempt attempt;
    attempt.page_count = count_pages(read_total_count(page));
    attempt.file_table = cut_file_table(page);
    attempt.blocked = is_block_page(page);
    page = Text();
    matcher.run(file_row_pattern(), attempt.file_table);
    return attempt;
}

// Attempts until one gets a file table, at most kListingAttempts of them about a second
// apart; the block notice is shown once a run, however many attempts meet the block page.
Attempts fetch_until_table(RegexMatcher& matcher) {
    Attempts attempts;
    for (int number = 1;; ++number) {
        attempts.last = fetch_listing(matcher);
        if (attempts.last.blocked && !attempts.blocked) {
            attempts.blocked = true;
            listing_steps().post([] { show_notice(block_notice_title(), block_notice_text()); });
        }
        if (!attempts.last.file_table.empty() || number >= kListingAttempts ||
            listing_stop_requested() || !pause_before_next_attempt()) {
            return attempts;
        }
    }
}

std::vector<FileRow> read_rows(const RegexMatcher& matcher) {
    std::vector<FileRow> rows;
    const int count = matcher.match_count();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        rows.push_back(FileRow{file_page_url(matcher.submatch_text(i, 1)),
                               matcher.submatch_text(i, 2), matcher.submatch_text(i, 3)});
    }
    return rows;
}

}  // namespace

void list_folder_page() {
    RegexMatcher matcher;
    listing_steps().post(&enter_loading_state);
    const Attempts attempts = fetch_until_table(matcher);
    std::vector<FileRow> rows = read_rows(matcher);
    matcher.destroy();
    int index = 0;
    for (FileRow& file : rows) {
        if (listing_stop_requested())
            return;
        ++index;
        listing_steps().post([index, file = std::move(file)] { append_row(index, file); });
    }
    if (listing_stop_requested())
        return;
    const int page = browse_state().page_number;
    const int page_count = attempts.last.page_count;
    // No attempt got a file table, and the block notice has not told the user why.
    const bool unreachable = attempts.last.file_table.empty() && !attempts.blocked;
    listing_steps().post([page, page_count, unreachable] {
        leave_loading_state(page, page_count);
        finish_listing_run();
        if (unreachable)
            show_unreachable_notice();
    });
}

}  // namespace pelvaro
