// URL splitting over random texts: the host, port and path keep the shape the
// HTTP exchange relies on whatever the URL holds.
#include "fuzz_input.h"
#include "text_oracle.h"
#include "web/text_ops.h"
#include "web/url.h"

namespace pelvaro::fuzz {
namespace {

// Counts `c` only where a walk from byte 0 starts a character, so a trail byte equal to `c`, such
// as a '/' as the second byte of a two-byte character, is not counted.
int count_at_character_starts(const Text& text, char c) {
    const std::string_view s = text.view();
    const auto starts = character_starts(s, 0);
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        count += starts[i] && s[i] == c;
    return count;
}

// Uses the same walk: only a character-start byte in 'A'..'Z' counts, so the trail bytes of
// double-byte characters are never taken for uppercase letters.
bool has_upper_ascii_letter(const Text& text) {
    const std::string_view s = text.view();
    const auto starts = character_starts(s, 0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (starts[i] && s[i] >= 'A' && s[i] <= 'Z')
            return true;
    }
    return false;
}

void check_host(const Text& url) {
    const Text host = url_host(url);
    const Text with_port = url_host(url, false, true);
    FUZZ_CHECK(!has_upper_ascii_letter(with_port));
    FUZZ_CHECK(count_at_character_starts(with_port, '/') == 0);
    FUZZ_CHECK(count_at_character_starts(host, ':') == 0);
    // The host must be a prefix of the host with port that ends just before its first colon, e.g.
    // with_port "a.b:8" has its colon at 4 (1-based), so the host's length is 3.
    FUZZ_CHECK(with_port.view().substr(0, host.size()) == host.view());
    const int colon = first_occurrence(with_port.view(), ":", 1, false);
    FUZZ_CHECK(host.length() == (colon == -1 ? with_port.length() : colon - 1));

    // With the first flag set, the result may keep at most one dot and no colon, and the same call
    // with a port must appear inside with_port.
    const Text two = url_host(url, true);
    FUZZ_CHECK(count_at_character_starts(two, '.') <= 1);
    FUZZ_CHECK(count_at_character_starts(two, ':') == 0);
    FUZZ_CHECK(with_port.view().find(url_host(url, true, true).view()) != std::string_view::npos);
}

void check_port(const Text& url) {
    const Text with_port = url_host(url, false, true);
    const int port = url_port(url);
    // The position is taken as 1-based: for "h:81" it is 2, and substr(2) leaves "81". With no
    // colon, the port is 443 for a URL that begins with "https" in any case, else 80.
    const int colon = text_find_last(with_port, ":");
    if (colon == -1) {
        const bool https = text_to_lower(text_left(url, 5)) == "https";
        FUZZ_CHECK(port == (https ? 443 : 80));
    } else {
        FUZZ_CHECK(port == text_to_int(Text(with_port.view().substr(colon))));
    }
}

// The path always begins with '/' and is either "/" or a suffix of the URL; a URL with no '/' byte
// at all must give "/".
void check_path(const Text& url) {
    const Text path = url_path(url);
    FUZZ_CHECK(!path.empty() && path.byte(0) == '/');
    const std::string_view u = url.view();
    const bool suffix = path.size() <= u.size() && u.substr(u.size() - path.size()) == path.view();
    FUZZ_CHECK(path == "/" || suffix);
    if (u.find('/') == std::string_view::npos)
        FUZZ_CHECK(path == "/");
}

}  // namespace
}  // namespace pelvaro::fuzz

// Input: one URL, zero bytes and all.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    // The whole input becomes one Text, zero bytes included, so the URL functions see them.
    const pelvaro::Text url = in.text();
    check_host(url);
    check_port(url);
    check_path(url);
    return 0;
}
