#include "browser/folder_list.h"

#include <chrono>
#include <thread>

#include "browser/browse_state.h"
#include "browser/desktop.h"
#include "browser/listing_worker.h"
#include "browser/main_window.h"
#include "browser/notice_window.h"
#include "browser/program_entry.h"
#include "browser/site_rules.h"
#include "browser/unreachable_notice.h"
#include "kit/groupphoto_ex.h"
#include "kit/listbox_ex.h"
#include "kit/runtime.h"
#include "web/codepage.h"
#include "web/page_fetch.h"
#include "web/regex_matcher.h"
#include "web/text_ops.h"

namespace pelvaro {
namespace {

constexpr std::chrono::milliseconds kRetryPause{1000};
constexpr std::chrono::milliseconds kPumpInterval{10};

// Waits before the next attempt while letting waiting input through; false when the
// program is ending meanwhile.
bool pause_with_input() {
    const auto deadline = std::chrono::steady_clock::now() + kRetryPause;
    while (std::chrono::steady_clock::now() < deadline) {
        if (kit::program_ending())
            return false;
        pump_pending_input();
        std::this_thread::sleep_for(kPumpInterval);
    }
    return !kit::program_ending();
}

// Fetches the space page into the shared matcher until one comes back, or the attempts
// run out; `space_page` keeps the last page, as fetched and as rewritten.
void find_folder_entries(BrowseState& state, RewrittenSpacePage& space_page) {
    for (int number = 1;; ++number) {
        pump_pending_input();
        PageFetch fetch;
        fetch.url = space_page_url(state.encoded_account);
        space_page = RewrittenSpacePage(fetch_page_text(fetch));
        const Text& page = space_page.text();
        state.shared_matcher->run(folder_entry_pattern(), page);
        if (is_block_page(page))
            show_notice(block_notice_title(), block_notice_text());
        if (!page.empty() || number >= kFolderListAttempts || !pause_with_input())
            return;
    }
}

}  // namespace

const Text& chat_item_title() {
    static const Text title = utf8_to_local("联系作者");
    return title;
}

void load_folder_list() {
    BrowseState& state = browse_state();
    RewrittenSpacePage space_page;
    find_folder_entries(state, space_page);
    if (kit::program_ending())
        return;
    // Every attempt came back empty: the site could not be reached.
    if (space_page.text().empty())
        show_unreachable_notice();
    const int count = state.shared_matcher->match_count();
    for (int i = 1; i <= count; ++i) {
        add_folder_item(folder_name_as_written(space_page, *state.shared_matcher, i));
        pump_pending_input();
        // A close request handled meanwhile ends the program: the list stays as it is.
        if (kit::program_ending())
            return;
    }
    add_folder_item(chat_item_title());
}

void add_folder_item(const Text& title) {
    auto* list = main_control<kit::ListboxEx>(main_controls::kFolderList);
    if (!list)
        return;
    const BrowseState& state = browse_state();
    const QIcon icon =
        state.image_group ? state.image_group->icon(state.folder_icon_index) : QIcon();
    list->add_item(title, icon);
    list->refresh();
}

void folder_item_click(int index) {
    auto* list = main_control<kit::ListboxEx>(main_controls::kFolderList);
    if (!list)
        return;
    BrowseState& state = browse_state();
    if (text_find(list->item_title(index), chat_item_title()) != -1) {
        desktop().open_url(chat_link(state.chat_account));
        return;
    }
    // A run that loads keeps its folder and page; the choice is ignored.
    if (listing_run_active())
        return;
    state.page_number = 1;
    state.folder_prefix.set(
        build_folder_prefix(state.encoded_account, state.shared_matcher->submatch_text(index, 1)));
    start_listing_worker();
}

}  // namespace pelvaro
