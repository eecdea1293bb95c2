// The response header block from raw response lines to the cookie text: the
// lines are collected as the HTTP layer collects them, the block is captured
// under the 5000-byte rule, and its Location and Set-Cookie lines are read and
// merged into the caller's cookies.
#include <string>

#include "fuzz_input.h"
#include "web/cookies.h"
#include "web/header_block.h"
#include "web/raw_headers.h"
#include "web/text_extract.h"
#include "web/text_ops.h"

namespace pelvaro::fuzz {
namespace {

constexpr std::size_t kCapacity = 5000;  // the raw header buffer, its NUL included

bool holds_bare_line_feed(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
            return true;
    }
    return false;
}

// Feeds the response the way the transfer hands over its header lines: one
// call a line, each with its line feed.
HeaderBlock collect(std::string_view response, std::size_t limit) {
    HeaderBlock block(limit);
    while (!response.empty()) {
        const std::size_t end = response.find('\n');
        const std::size_t take = end == std::string_view::npos ? response.size() : end + 1;
        block.add_line(response.substr(0, take));
        response.remove_prefix(take);
    }
    return block;
}

void check_block(const HeaderBlock& block, std::size_t limit) {
    const std::string& text = block.text();
    if (!block.complete() || block.too_long()) {
        FUZZ_CHECK(text.empty());
        return;
    }
    FUZZ_CHECK(text.size() <= limit);
    FUZZ_CHECK(text.compare(0, 5, "HTTP/") == 0);
    FUZZ_CHECK(text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0);
    FUZZ_CHECK(text.find("\r\n\r\n") == text.size() - 4);
    FUZZ_CHECK(!holds_bare_line_feed(text));
}

void check_parse(const Text& raw, const Text& old_cookies) {
    Text location("unset");
    Text new_cookies("stale=1");
    parse_raw_headers(raw, location, new_cookies);

    // Location: the value of the last line that holds "Location:".
    Text expected_location("unset");
    int set_cookie_lines = 0;
    for (const Text& line : text_split(raw, Text("\r\n"))) {
        if (text_find(line, Text("Location:")) != -1)
            expected_location = header_value(line);
        if (text_find(line, Text("Set-Cookie")) != -1)
            ++set_cookie_lines;
    }
    FUZZ_CHECK(location == expected_location);
    FUZZ_CHECK(raw.view().find(location.view()) != std::string_view::npos ||
               location == Text("unset"));
    // One item a Set-Cookie line, joined by "; ", and nothing of what the
    // caller passed in.
    if (set_cookie_lines == 0)
        FUZZ_CHECK(new_cookies.empty());
    FUZZ_CHECK(new_cookies.view().find("stale=1") == std::string_view::npos ||
               raw.view().find("stale=1") != std::string_view::npos);

    Text cookies = old_cookies;
    merge_cookies(cookies, new_cookies);
    FUZZ_CHECK(cookies.view().find("=deleted;") == std::string_view::npos);
    FUZZ_CHECK(text_right(cookies, 8) != Text("=deleted"));
}

}  // namespace
}  // namespace pelvaro::fuzz

// Input: flags (bit 0: a small random block limit instead of the real one),
// the limit, the caller's cookie text, then the raw response.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro;
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const int small_limit = in.small_int() & 0x3FF;
    const Text old_cookies = in.text();
    const std::string_view response = in.rest();

    const std::size_t limit = in.flag(flags, 0) ? small_limit : kCapacity - 1;
    const HeaderBlock block = collect(response, limit);
    check_block(block, limit);
    // The raw header text: the block when one came and fitted, else the
    // 5000 spaces the buffer was filled with.
    const bool captured = block.complete() && !block.too_long();
    const Text raw = captured ? Text(block.text()) : Text(std::string(kCapacity, ' '));
    check_parse(raw, old_cookies);
    // The parse also meets text the layer never makes.
    check_parse(Text(response), old_cookies);
    return 0;
}
