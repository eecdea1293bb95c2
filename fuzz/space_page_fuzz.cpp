// The space page as the folder list reads it: rewritten, searched with the
// folder pattern, each folder's name read back from the fetched page, and each
// folder's identifier put into a listing address.
#include <string_view>

#include "browser/site_rules.h"
#include "fuzz_input.h"
#include "site_check.h"
#include "web/regex_matcher.h"
#include "web/text_ops.h"

// Input: flags (bit 0: the page is a UTF-8 body to convert first), a page
// number, then the account and the page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro;
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const int page_number = in.small_int();
    const Text account = in.text();
    const Text page = page_from(in.rest(), in.flag(flags, 0));

    // The rewrite leaves no parenthesis that a search can find, grows each
    // "空间首页" by eleven bytes at most, and a second rewrite changes nothing.
    const Text rewritten = rewrite_space_page(page);
    FUZZ_CHECK(text_find(rewritten, Text("(")) == -1 && text_find(rewritten, Text(")")) == -1);
    FUZZ_CHECK(rewritten.size() <= page.size() + 11 * (page.size() / 8));
    FUZZ_CHECK(rewrite_space_page(rewritten) == rewritten);
    FUZZ_CHECK(page.empty() == rewritten.empty());

    FUZZ_CHECK(space_page_url(account) == site_root() + Text("space_") + account + Text(".html"));
    check_site_address(space_page_url(account));

    // The page that keeps its fetched bytes rewrites to the same text, so the
    // pattern finds the same entries and identifiers in it.
    const RewrittenSpacePage kept(page);
    FUZZ_CHECK(kept.text() == rewritten && kept.fetched() == page);

    RegexMatcher matcher;
    matcher.run(folder_entry_pattern(), kept.text());
    for (int i = 1; i <= matcher.match_count(); ++i) {
        // The name the list shows stands in the fetched page, and the rewrite
        // turns it into the name the pattern found.
        const Text written = folder_name_as_written(kept, matcher, i);
        FUZZ_CHECK(page.view().find(written.view()) != std::string_view::npos);
        FUZZ_CHECK(rewrite_space_page(written) == matcher.submatch_text(i, 2));

        const Text id = matcher.submatch_text(i, 1);
        const Text prefix = build_folder_prefix(account, id);
        FUZZ_CHECK(prefix == site_root() + Text("space.php?username=") + account +
                                 Text("&folder_id=") + id + Text("&pg="));
        const Text address = listing_page_url(prefix, page_number);
        FUZZ_CHECK(address == prefix + int_to_text(page_number));
        check_site_address(address);
    }
    FUZZ_CHECK(is_block_page(rewritten) == (text_find(rewritten, block_page_marker()) != -1));
    return 0;
}
