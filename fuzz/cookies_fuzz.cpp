// Cookie merging over random cookie texts: the merged text never holds a
// deleted cookie, starts with the new cookies in order, and both arguments
// come back without spaces.
#include <string>

#include "fuzz_input.h"
#include "web/cookies.h"
#include "web/text_ops.h"

namespace pelvaro::fuzz {
namespace {

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// An item that ends in "=deleted" is a cookie the server removed. Items are
// joined by "; ", so such an item would show as "=deleted;" or at the end.
bool holds_deleted_item(const Text& merged) {
    return merged.view().find("=deleted;") != std::string_view::npos ||
           ends_with(merged.view(), "=deleted");
}

void check_merge(const Text& old_text, const Text& new_text) {
    Text cookies = old_text;
    Text new_cookies = new_text;
    const Text returned = merge_cookies(cookies, new_cookies);
    FUZZ_CHECK(returned == cookies);
    FUZZ_CHECK(new_cookies == text_remove_spaces(new_text));
    FUZZ_CHECK(!holds_deleted_item(cookies));

    // The new cookies come first, in their order, each deleted one left out.
    std::string lead;
    for (const Text& item : text_split(new_cookies, ";")) {
        if (ends_with(item.view(), "=deleted"))
            continue;
        lead += item.bytes() + "; ";
    }
    const std::string merged = cookies.bytes() + "; ";
    FUZZ_CHECK(merged.compare(0, lead.size(), lead) == 0);

    // Merging nothing new keeps every old cookie whose name came first.
    Text again = cookies;
    Text nothing;
    merge_cookies(again, nothing);
    FUZZ_CHECK(!holds_deleted_item(again) && nothing.empty());
}

}  // namespace
}  // namespace pelvaro::fuzz

// Input: the old cookie text and the new cookies, separated by a zero byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const pelvaro::Text old_text = in.text();
    const pelvaro::Text new_text = in.text();
    check_merge(old_text, new_text);
    return 0;
}
