// Text operations with random texts, positions and flags, each held to the
// rules it promises and, for the searches, to a slow independent restatement.
#include <climits>
#include <string>

#include "fuzz_input.h"
#include "text_oracle.h"
#include "web/text_ops.h"

namespace pelvaro::fuzz {
namespace {

// True for an ASCII space, or for the pair A1 A1 starting at i, which expected_int also reads as a
// space; a lone A1 at the last byte is not a space.
bool is_space_at(std::string_view s, std::size_t i) {
    if (s[i] == ' ')
        return true;
    return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xA1 &&
           static_cast<unsigned char>(s[i + 1]) == 0xA1;
}

void check_cuts(const Text& text, int start, int n) {
    const Text left = text_left(text, n);
    const Text right = text_right(text, n);
    const Text middle = text_middle(text, start, n);
    const int len = text.length();
    // n clamped to [0, len], e.g. len 5 gives 5 for n 9 and 0 for n -3.
    const int want = n <= 0 ? 0 : (n < len ? n : len);
    FUZZ_CHECK(left.length() == want && right.length() == want);
    FUZZ_CHECK(text.view().substr(0, left.size()) == left.view());
    FUZZ_CHECK(text.view().substr(text.size() - right.size()) == right.view());
    // start is 1-based; an n reaching past the end is clipped by substr, so "abcde" with start 4
    // and n 10 must give "de".
    if (start < 1 || start > len || n <= 0) {
        FUZZ_CHECK(middle.empty());
    } else {
        FUZZ_CHECK(middle.view() == text.view().substr(start - 1, n));
    }
}

void check_find(const Text& text, const Text& sought, int start, bool start_given,
                bool ignore_case) {
    const int found = start_given ? text_find(text, sought, start, ignore_case)
                                  : text_find(text, sought, std::nullopt, ignore_case);
    // An omitted start must behave as a search from position 1.
    const int from = start_given ? start : 1;
    FUZZ_CHECK(found == first_occurrence(text.view(), sought.view(), from, ignore_case));
    if (found != -1) {
        FUZZ_CHECK(found >= 1 && found <= text.length());
        // found is 1-based, occurs_at takes a 0-based byte index.
        FUZZ_CHECK(occurs_at(text.view(), found - 1, sought.view(), ignore_case));
    }
    // An empty sought text is left out of the last-occurrence check.
    if (sought.empty())
        return;
    const auto all = occurrences(text.view(), sought.view(), 1, ignore_case);
    const int last = text_find_last(text, sought, ignore_case);
    FUZZ_CHECK(last == (all.empty() ? -1 : all.back()));
}

void check_replace(const Text& text, const Text& sought, const Text& replacement,
                   bool ignore_case) {
    const Text replaced = text_replace(text, sought, replacement, ignore_case);
    if (sought.empty()) {
        FUZZ_CHECK(replaced == text);
        return;
    }
    // Left to right without overlap: each search goes on where the last
    // occurrence ended, walking characters from there.
    std::string want;
    const std::string_view s = text.view();
    std::size_t copied = 0;
    // copied counts the bytes already moved to want, and at is 1-based, so at - 1 - copied bytes
    // precede each hit. "aaa" with "aa" replaced by "b": hit at 1, want "b", copied 2; no hit from
    // 3, so the tail "a" gives "ba".
    for (;;) {
        const int at =
            first_occurrence(s, sought.view(), static_cast<int>(copied) + 1, ignore_case);
        // The copied test stops the search once the whole text has been consumed, so no search
        // starts past the end.
        if (at == -1 || copied >= s.size())
            break;
        want.append(s.substr(copied, at - 1 - copied));
        want.append(replacement.bytes());
        copied = at - 1 + sought.size();
    }
    want.append(s.substr(copied));
    FUZZ_CHECK(replaced.bytes() == want);
}

void check_split(const Text& text, const Text& separator) {
    const TextList pieces = text_split(text, separator);
    if (text.empty()) {
        FUZZ_CHECK(pieces.empty());
        return;
    }
    if (separator.empty()) {
        FUZZ_CHECK(pieces.count() == 1 && pieces.at(1) == text);
        return;
    }
    // Joined with the separator, the pieces give the text back, less a
    // trailing separator.
    std::string joined;
    for (int i = 1; i <= pieces.count(); ++i) {
        if (i > 1)
            joined += separator.bytes();
        joined += pieces.at(i).bytes();
    }
    std::vector<int> walked;  // occurrences met when each search resumes after the last
    // Occurrences without overlap: each search starts at the byte after the previous separator,
    // and stops once that is past the end.
    for (int at = first_occurrence(text.view(), separator.view(), 1, false); at != -1;) {
        walked.push_back(at);
        const int next = at + separator.length();
        at = next > text.length() ? -1
                                  : first_occurrence(text.view(), separator.view(), next, false);
    }
    // A separator that ends the text yields no empty last piece: "a,b," split on "," walks {2, 4},
    // is trailing, and gives the two pieces "a" and "b".
    const bool trailing =
        !walked.empty() && walked.back() - 1 + separator.length() == text.length();
    FUZZ_CHECK(joined + (trailing ? separator.bytes() : std::string()) == text.bytes());
    FUZZ_CHECK(pieces.count() == static_cast<int>(walked.size()) + (trailing ? 0 : 1));
    // Pieces are numbered from 1, and indices outside 1..count read as empty.
    FUZZ_CHECK(pieces.at(0).empty() && pieces.at(pieces.count() + 1).empty());
}

void check_spaces(const Text& text) {
    const Text trimmed = text_trim(text);
    FUZZ_CHECK(text.view().find(trimmed.view()) != std::string_view::npos);
    // Trimming twice must change nothing.
    FUZZ_CHECK(text_trim(trimmed) == trimmed);
    const std::string_view t = trimmed.view();
    if (!t.empty()) {
        FUZZ_CHECK(!is_space_at(t, 0));
        const auto starts = character_starts(t, 0);
        // Walks back to the byte that starts the last character, so a trailing double-byte pair is
        // tested from its lead byte.
        std::size_t last = t.size() - 1;
        while (!starts[last])
            --last;
        FUZZ_CHECK(!is_space_at(t, last));
    }
    const Text packed = text_remove_spaces(text);
    FUZZ_CHECK(packed.length() <= text.length());
    const std::string_view p = packed.view();
    const auto starts = character_starts(p, 0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Only bytes that start a character are tested, so a trail byte of A1 in a double-byte
        // character is not taken for a space.
        if (starts[i])
            FUZZ_CHECK(!is_space_at(p, i));
    }
}

void check_lower(const Text& text) {
    const Text lower = text_to_lower(text);
    FUZZ_CHECK(lower.length() == text.length());
    const auto starts = character_starts(text.view(), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto a = text.byte(i);
        const auto b = lower.byte(i);
        // Only a single-byte A-Z at a character start folds; a trail byte in that range is kept as
        // it is.
        const bool letter = starts[i] && a >= 'A' && a <= 'Z';
        FUZZ_CHECK(b == (letter ? a + 32 : a));
    }
}

// Text to integer restated: full-width forms as ASCII, white space, a sign,
// digits, saturating at the 32-bit range.
int expected_int(std::string_view s) {
    std::vector<unsigned char> chars;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // A lead byte with no byte after it is kept as a single byte.
        if (is_lead(b) && i + 1 < s.size()) {
            const auto t = static_cast<unsigned char>(s[i + 1]);
            // A3 A1..A3 FE become ASCII by dropping 0x80 (A3 B1 gives '1'); any other pair becomes
            // 0, which ends the white space and the digits.
            chars.push_back(b == 0xA1 && t == 0xA1                ? ' '
                            : b == 0xA3 && t >= 0xA1 && t <= 0xFE ? t - 0x80
                                                                  : 0);
            i += 2;
        } else {
            chars.push_back(b);
            i += 1;
        }
    }
    std::size_t i = 0;
    while (i < chars.size() && (chars[i] == ' ' || (chars[i] >= '\t' && chars[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < chars.size() && (chars[i] == '+' || chars[i] == '-'))
        negative = chars[i++] == '-';
    long long value = 0;
    for (; i < chars.size() && chars[i] >= '0' && chars[i] <= '9'; ++i) {
        value = value * 10 + (chars[i] - '0');
        // Capping at 2^32 keeps the sum from overflowing; the cap lies beyond both bounds, so
        // either sign still clamps correctly below.
        if (value > 1LL << 32)
            value = 1LL << 32;
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void check_numbers(const Text& text, int small) {
    FUZZ_CHECK(text_to_int(text) == expected_int(text.view()));
    // small comes from two control bytes, so small * 65535 stays within the int range (32767 *
    // 65535 = 2147385345), and the cast is exact.
    const long long values[] = {small, small * 65535LL, INT_MAX, INT_MIN};
    for (long long v : values) {
        const Text written = int_to_text(v);
        FUZZ_CHECK(text_to_int(written) == static_cast<int>(v));
        FUZZ_CHECK(written.bytes() == std::to_string(v));
    }
}

}  // namespace
}  // namespace pelvaro::fuzz

// Input: flags (bit 0 ignore case, bit 1 start given), start, n, then the
// text, the sought text and the replacement separated by zero bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro;
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    // The reads must follow the input layout: flags, start, n, then three zero-separated texts.
    const int start = in.small_int();
    const int n = in.small_int();
    const Text text = in.text();
    const Text sought = in.text();
    const Text replacement = in.text();
    const bool ignore_case = in.flag(flags, 0);

    FUZZ_CHECK(text_length(text) == static_cast<int>(text.size()));
    check_cuts(text, start, n);
    check_find(text, sought, start, in.flag(flags, 1), ignore_case);
    check_replace(text, sought, replacement, ignore_case);
    // The sought text doubles as the separator.
    check_split(text, sought);
    check_spaces(text);
    check_lower(text);
    // n is reused as the small number for the integer round trips.
    check_numbers(text, n);
    return 0;
}
