// A listing page as the listing worker reads it: the total, the page count,
// the file table and its rows, and each row's file address.
#include <climits>

#include "browser/site_rules.h"
#include "fuzz_input.h"
#include "site_check.h"
#include "web/regex_matcher.h"
#include "web/text_extract.h"
#include "web/text_ops.h"

namespace pelvaro::fuzz {
namespace {

// The page count is the total divided by the files a page, rounded up for
// every total of 0 or more; below 0 the quotient is truncated, plus one when
// there is a remainder.
void check_page_count(int total) {
    const int pages = count_pages(total);
    const long long t = total;
    const long long per_page = files_per_page;
    if (total >= 0) {
        FUZZ_CHECK(pages * per_page >= t && (pages - 1) * per_page < t + (total == 0 ? 1 : 0));
        FUZZ_CHECK((pages == 0) == (total == 0));
    } else {
        FUZZ_CHECK(pages == t / per_page + (t % per_page != 0 ? 1 : 0));
    }
}

}  // namespace
}  // namespace pelvaro::fuzz

// Input: flags (bit 0: the page is a UTF-8 body to convert first), a number
// for the page count, then the page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro;
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const int number = in.small_int();
    const Text page = page_from(in.rest(), in.flag(flags, 0));

    const int total = read_total_count(page);
    FUZZ_CHECK(total == text_to_int(text_between(page, Text("Total:&nbsp;<b>"), Text("</b>"))));
    check_page_count(total);
    for (const int n : {number, number * 65535, INT_MAX, INT_MIN, INT_MIN + 1}) {
        check_page_count(n);
    }

    const Text table = cut_file_table(page);
    FUZZ_CHECK(page.view().find(table.view()) != std::string_view::npos);
    FUZZ_CHECK(text_find(table, Text("padding-top"), std::nullopt, true) == -1);

    RegexMatcher matcher;
    matcher.run(file_row_pattern(), table);
    for (int i = 1; i <= matcher.match_count(); ++i) {
        const Text link = matcher.submatch_text(i, 1);
        const Text address = file_page_url(link);
        FUZZ_CHECK(address == site_root() + link);
        check_site_address(address);
    }
    return 0;
}
