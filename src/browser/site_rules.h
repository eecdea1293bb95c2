#pragma once

#include <cstddef>
#include <vector>

#include "web/text.h"

namespace pelvaro {

class RegexMatcher;

// Everything that ties the program to the file-sharing site: the addresses it
// requests, the rewrite of the uploader's space page, the patterns of folder
// entries and file rows, the markers around the total count and the file table,
// the page count, the block-page test and its notice, and the chat link. All
// texts are code-page-936 Text; nothing here keeps state (apart from the
// test-only root below), so every function may run on any thread.

// The site lists this many files on one listing page.
constexpr int files_per_page = 20;

// "http://", the site's host name, "/": fixed when the program is built.
Text site_root();
// Test-only: points every address at another root (a loopback server on any
// port) until called again. The program itself never calls it.
void set_site_root_for_testing(const Text& root);

// Sub-match 1: the folder identifier; 2: the folder name (run over the
// rewritten space page).
const Text& folder_entry_pattern();
// Sub-match 1: the file's link relative to site_root(); 2: its title; 3: its
// size as the site writes it (run over the file table).
const Text& file_row_pattern();
// The host name the site's rate-limit block page carries.
const Text& block_page_marker();
const Text& block_notice_title();
const Text& block_notice_text();
// The chat link's "websiteName" value.
const Text& chat_site_name();

// site_root + "space_" + account + ".html"; the account is URL-encoded already.
Text space_page_url(const Text& account);
// Every "空间首页" becomes "document.write(tr);", then every "(" becomes "A"
// and every ")" "B", so that entries read "tr.addA...".
Text rewrite_space_page(const Text& page);

// The space page as rewrite_space_page gives it, together with the page as
// fetched and the places where the rewrite put its longer text in place of a
// "空间首页", so that any span of the rewritten page leads back to the bytes
// the site wrote there.
class RewrittenSpacePage {
public:
    RewrittenSpacePage() = default;
    explicit RewrittenSpacePage(Text fetched);

    // The rewritten page, which the folder pattern runs over.
    const Text& text() const { return text_; }
    const Text& fetched() const { return fetched_; }
    // The fetched bytes that became bytes [start, end) of text() (0-based, end
    // exclusive). A span that begins or ends inside the text that replaced a
    // "空间首页" takes in the whole of that label.
    Text fetched_bytes(std::size_t start, std::size_t end) const;

private:
    std::size_t fetched_offset(std::size_t offset, bool after_label) const;

    Text fetched_;
    Text text_;
    // 0-based offsets in text() where each replaced label's text begins, in order.
    std::vector<std::size_t> label_starts_;
};

// The folder name of match `match_index` (1-based) of folder_entry_pattern()
// run over page.text() in `matcher`, as the site wrote it: the fetched bytes at
// the place of sub-match 2, brackets and all. Empty when there is no such match.
Text folder_name_as_written(const RewrittenSpacePage& page, const RegexMatcher& matcher,
                            int match_index);

// site_root + "space.php?username=" + account + "&folder_id=" + id + "&pg=".
Text build_folder_prefix(const Text& account, const Text& folder_id);
// The prefix followed by the page number in decimal.
Text listing_page_url(const Text& folder_prefix, int page_number);
// The number between "Total:&nbsp;<b>" and "</b>" (letter case ignored); 0
// when a marker is missing or no digits follow.
int read_total_count(const Text& listing_page);
// The total divided by files_per_page, rounded up: 0 gives 0 pages.
int count_pages(int total);
// The text between "文件大小" and "padding-top"; empty when either is missing.
Text cut_file_table(const Text& listing_page);
// site_root + the relative link, with no slash added or removed.
Text file_page_url(const Text& relative_link);
// True when block_page_marker() occurs anywhere in the text, letter case
// significant.
bool is_block_page(const Text& text);
// "tencent://Message/?Uin=" + account + "&websiteName=" + chat_site_name() +
// "&Menu=yes".
Text chat_link(const Text& chat_account);

}  // namespace pelvaro
