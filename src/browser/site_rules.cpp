/*
 * Builds the site's addresses from a root fixed at build time and holds the texts and patterns the
 * listing code runs over fetched pages. The space page is rewritten so that its folder entries
 * read "tr.addA...B". RewrittenSpacePage records where each longer label replacement landed, so
 * spans matched in the rewritten text map back to the fetched bytes. Constant texts are statics
 * converted once; only the root can change, and a mutex guards it.
 */
#include "browser/site_rules.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

#include "web/codepage.h"
#include "web/regex_matcher.h"
#include "web/text_extract.h"
#include "web/text_ops.h"

#ifndef PELVARO_SITE_ROOT
#error "PELVARO_SITE_ROOT must name the site's root URL"
#endif

namespace pelvaro {
namespace {

// Source literals are UTF-8; each text below becomes code-page-936 text once,
// at its first use.
Text local(std::string_view utf8) {
    return utf8_to_local(utf8);
}

const Text& space_home_label() {
    static const Text text = local("空间首页");
    return text;
}
const Text& space_home_script() {
    static const Text text("document.write(tr);");
    return text;
}
const Text& total_start_marker() {
    static const Text text = local("Total:&nbsp;<b>");
    return text;
}
const Text& total_end_marker() {
    static const Text text = local("</b>");
    return text;
}
const Text& table_start_marker() {
    static const Text text = local("文件大小");
    return text;
}
const Text& table_end_marker() {
    static const Text text = local("padding-top");
    return text;
}

// The root is fixed at build time; only tests replace it, and the lock keeps a
// replacement from racing a reader on another thread.
struct RootHolder {
    std::mutex lock;
    // Converted from the build-time UTF-8 macro when the holder is first built, on the first call
    // to site_root or the test setter.
    Text root = utf8_to_local(std::string_view(PELVARO_SITE_ROOT));
};

RootHolder& root_holder() {
    static RootHolder holder;
    return holder;
}

}  // namespace

Text site_root() {
    RootHolder& holder = root_holder();
    // Returns a copy made under the lock, so a caller keeps a whole root even if a test replaces
    // it right afterwards.
    std::lock_guard<std::mutex> guard(holder.lock);
    return holder.root;
}

void set_site_root_for_testing(const Text& root) {
    RootHolder& holder = root_holder();
    std::lock_guard<std::mutex> guard(holder.lock);
    holder.root = root;
}

const Text& folder_entry_pattern() {
    static const Text text = local("tr.addA(.*?),0,'(.*?)','space_");
    return text;
}

const Text& file_row_pattern() {
    static const Text text = local(
        R"rx(<a href="(.*?)" target="_blank" title="(.*?)">[\s|\S]*?</a>[\s|\S]*?class="txtgray">(.*?)</td>)rx");
    return text;
}

const Text& block_page_marker() {
    static const Text text = local("guard.pelvaro-share.example");
    return text;
}
const Text& block_notice_title() {
    static const Text text = local("非常抱歉：");
    return text;
}
const Text& block_notice_text() {
    static const Text text = local("您的请求过于频繁，稍等一段时间重新访问！");
    return text;
}
const Text& chat_site_name() {
    static const Text text = local("www.pelvaro.example");
    return text;
}

Text space_page_url(const Text& account) {
    return site_root() + Text("space_") + account + Text(".html");
}

Text rewrite_space_page(const Text& page) {
    // The label goes first so that the inserted script's parentheses are rewritten too. The
    // bracket swaps keep every length, which is why RewrittenSpacePage tracks only this step.
    const Text labelled = text_replace(page, space_home_label(), space_home_script());
    return text_replace(text_replace(labelled, Text("("), Text("A")), Text(")"), Text("B"));
}

RewrittenSpacePage::RewrittenSpacePage(Text fetched)
    : fetched_(std::move(fetched)), text_(rewrite_space_page(fetched_)) {
    // The same scan as the rewrite's first step: from the start, each search
    // going on after the label it found. Only that step changes lengths.
    const Text& label = space_home_label();
    // In code page 936 the four-character label is 8 bytes and the script is 19, so each
    // replacement adds 11 bytes.
    const std::size_t growth = space_home_script().size() - label.size();
    for (int at = text_find(fetched_, label); at != -1;
         at = text_find(fetched_, label, at + label.length())) {
        // at - 1 turns text_find's position into the 0-based fetched start, and each earlier
        // replacement has pushed it on by growth. For example, labels at fetched offsets 10 and 30
        // are stored as 10 and 41.
        label_starts_.push_back(static_cast<std::size_t>(at - 1) + growth * label_starts_.size());
    }
}

// The fetched offset of rewritten offset `offset`. Inside a label's replacement
// it is the label's start, or its end when `after_label` is true.
std::size_t RewrittenSpacePage::fetched_offset(std::size_t offset, bool after_label) const {
    const std::size_t growth = space_home_script().size() - space_home_label().size();
    // before counts the replacements that begin strictly before offset; lower_bound relies on
    // label_starts_ being ascending, which the constructor's in-order scan gives.
    const auto before = static_cast<std::size_t>(
        std::lower_bound(label_starts_.begin(), label_starts_.end(), offset) -
        label_starts_.begin());
    if (before > 0) {
        const std::size_t last_start = label_starts_[before - 1];
        // The offset lies inside the last such replacement. With starts {10, 41}, offset 50 falls
        // in the second replacement and maps to its fetched label at 30, or to 38 after it.
        if (offset < last_start + space_home_script().size()) {
            const std::size_t label_start = last_start - growth * (before - 1);
            return after_label ? label_start + space_home_label().size() : label_start;
        }
    }
    // The offset lies past every earlier replacement. With starts {10, 41}, offset 70 maps to 70 -
    // 22 = 48.
    return offset - growth * before;
}

Text RewrittenSpacePage::fetched_bytes(std::size_t start, std::size_t end) const {
    // end is clamped to the rewritten text. start maps to a label's beginning and end to a label's
    // end, so a label that is cut off comes back whole.
    end = std::min(end, text_.size());
    if (start >= end)
        return Text();
    const std::size_t from = fetched_offset(start, false);
    const std::size_t to = fetched_offset(end, true);
    return Text(fetched_.view().substr(from, to - from));
}

Text folder_name_as_written(const RewrittenSpacePage& page, const RegexMatcher& matcher,
                            int match_index) {
    // The span is in rewritten-page offsets; mapping it back returns the name with its own
    // parentheses instead of the A and B the rewrite put there.
    const auto span = matcher.submatch_span(match_index, 2);
    return span ? page.fetched_bytes(span->start, span->end) : Text();
}

Text build_folder_prefix(const Text& account, const Text& folder_id) {
    return site_root() + Text("space.php?username=") + account + Text("&folder_id=") + folder_id +
           Text("&pg=");
}

Text listing_page_url(const Text& folder_prefix, int page_number) {
    return folder_prefix + int_to_text(page_number);
}

int read_total_count(const Text& listing_page) {
    return text_to_int(text_between(listing_page, total_start_marker(), total_end_marker()));
}

int count_pages(int total) {
    // For example, 40 files give 2 pages and 41 give 3.
    if (total % files_per_page == 0)
        return total / files_per_page;
    return total / files_per_page + 1;
}

Text cut_file_table(const Text& listing_page) {
    return text_between(listing_page, table_start_marker(), table_end_marker());
}

Text file_page_url(const Text& relative_link) {
    return site_root() + relative_link;
}

bool is_block_page(const Text& text) {
    return text_find(text, block_page_marker(), std::nullopt, false) != -1;
}

Text chat_link(const Text& chat_account) {
    return Text("tencent://Message/?Uin=") + chat_account + Text("&websiteName=") +
           chat_site_name() + Text("&Menu=yes");
}

}  // namespace pelvaro
