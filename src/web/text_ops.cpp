/*
 * Byte-level helpers over code-page-936 text that map the public 1-based positions onto 0-based
 * string_view indices. char_width decides where characters start: a byte of 0x80 or above begins a
 * two-byte character unless it is the last byte. scan steps only over character starts, so a
 * search never begins on a trail byte, and matches_at folds ASCII letters only in single-byte
 * characters. Find, find_last, replace and split are built on scan; trimming treats the ASCII and
 * full-width spaces alike, and text_to_int reads full-width signs and digits as ASCII.
 */
#include "web/text_ops.h"

#include <climits>
#include <cstring>
#include <string>

namespace pelvaro {
namespace {

bool is_lead_byte(unsigned char b) { return b >= 0x80; }

// Bytes a character takes from position index0 (never past the end).
std::size_t char_width(std::string_view s, std::size_t index0) {
    // A lead byte in the last position counts as one byte, so stepping never passes the end; in
    // "ab\xD2" the byte at index 2 has width 1.
    if (is_lead_byte(static_cast<unsigned char>(s[index0])) && index0 + 1 < s.size()) return 2;
    return 1;
}

unsigned char fold_ascii(unsigned char b) {
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

// Whether `sought` occurs at index0 of `s`. Folding applies only to bytes that
// are single-byte characters of `s`, never to the trail of a double-byte one.
bool matches_at(std::string_view s, std::size_t index0, std::string_view sought,
                bool ignore_case) {
    // Needs index0 <= s.size(); scan and text_occurs_at keep it, so the subtraction cannot wrap.
    if (sought.size() > s.size() - index0) return false;
    if (!ignore_case) return std::memcmp(s.data() + index0, sought.data(), sought.size()) == 0;
    bool trail = false;
    for (std::size_t j = 0; j < sought.size(); ++j) {
        const auto a = static_cast<unsigned char>(s[index0 + j]);
        const auto b = static_cast<unsigned char>(sought[j]);
        if (trail || is_lead_byte(a)) {
            if (a != b) return false;
            // After a lead byte the next byte is its trail and is compared exactly; after that
            // trail the flag resets.
            trail = !trail && is_lead_byte(a);
        } else if (fold_ascii(a) != fold_ascii(b)) {
            return false;
        }
    }
    return true;
}

// 0-based index of the next occurrence at or after from0, stepping by
// characters, or npos.
std::size_t scan(std::string_view s, std::string_view sought, std::size_t from0,
                 bool ignore_case) {
    if (sought.empty()) return from0 < s.size() ? from0 : std::string_view::npos;
    // Also keeps s.size() - sought.size() below from wrapping.
    if (sought.size() > s.size()) return std::string_view::npos;
    const std::size_t last = s.size() - sought.size();
    const auto first = static_cast<unsigned char>(sought[0]);
    const bool fold_first = ignore_case && !is_lead_byte(first);
    // Stepping by characters skips trail bytes: in D2 FD 61, a sought FD 61 is not found, since i
    // goes 0 then 2.
    for (std::size_t i = from0; i <= last; i += char_width(s, i)) {
        const auto c = static_cast<unsigned char>(s[i]);
        const bool first_ok = fold_first ? fold_ascii(c) == fold_ascii(first) : c == first;
        if (first_ok && matches_at(s, i, sought, ignore_case)) return i;
    }
    return std::string_view::npos;
}

bool space_at(std::string_view s, std::size_t i, std::size_t width) {
    if (width == 1) return s[i] == ' ';
    return static_cast<unsigned char>(s[i]) == 0xA1 && static_cast<unsigned char>(s[i + 1]) == 0xA1;
}

// Full-width forms (row A3 of code page 936, A1 A1 for the space) read as
// their ASCII bytes; every other character reads as itself.
unsigned char ascii_form(std::string_view s, std::size_t i, std::size_t width) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (width == 1) return b;
    const auto t = static_cast<unsigned char>(s[i + 1]);
    if (b == 0xA1 && t == 0xA1) return ' ';
    // Row A3 from A1 to FE maps onto 21 to 7E; A3 B5, for example, gives 0x35, the digit '5'.
    if (b == 0xA3 && t >= 0xA1 && t <= 0xFE) return static_cast<unsigned char>(t - 0x80);
    // 0 is neither white space, sign nor digit, so it ends text_to_int's parse.
    return 0;
}

bool is_white(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

Text TextList::at(int index) const {
    if (index < 1 || index > count()) return Text();
    return items_[static_cast<std::size_t>(index - 1)];
}

int text_length(const Text& text) { return text.length(); }

Text text_left(const Text& text, int n) {
    if (n <= 0) return Text();
    // n counts bytes and may cut a double-byte character in half; substr clamps an n past the end.
    return Text(text.view().substr(0, static_cast<std::size_t>(n)));
}

Text text_right(const Text& text, int n) {
    if (n <= 0) return Text();
    if (n >= text.length()) return text;
    return Text(text.view().substr(text.size() - static_cast<std::size_t>(n)));
}

Text text_middle(const Text& text, int start, int n) {
    if (start < 1 || start > text.length() || n <= 0) return Text();
    return Text(text.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

int text_find(const Text& text, const Text& sought, std::optional<int> start, bool ignore_case) {
    const int from = (!start || *start < 1) ? 1 : *start;
    if (from > text.length()) return -1;
    if (sought.empty()) return 1;
    const auto at = scan(text.view(), sought.view(), static_cast<std::size_t>(from - 1), ignore_case);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

int text_char_width(const Text& text, int pos) {
    // Out-of-range positions give 1, so a caller stepping by it still moves on.
    if (pos < 1 || pos > text.length()) return 1;
    return static_cast<int>(char_width(text.view(), static_cast<std::size_t>(pos - 1)));
}

bool text_occurs_at(const Text& text, const Text& sought, int pos, bool ignore_case) {
    if (pos < 1 || pos > text.length()) return false;
    return matches_at(text.view(), static_cast<std::size_t>(pos - 1), sought.view(), ignore_case);
}

int text_find_last(const Text& text, const Text& sought, bool ignore_case) {
    const std::string_view s = text.view();
    std::size_t found = std::string_view::npos;
    // Each search resumes one character past the last hit, so overlapping hits are seen: for "aaa"
    // and "aa" the hits are at 0 and 1 and the result is 2. An empty sought text gives the start
    // of the last character.
    for (std::size_t at = scan(s, sought.view(), 0, ignore_case); at != std::string_view::npos;
         at = scan(s, sought.view(), at + char_width(s, at), ignore_case)) {
        found = at;
    }
    return found == std::string_view::npos ? -1 : static_cast<int>(found) + 1;
}

Text text_replace(const Text& text, const Text& sought, const Text& replacement, bool ignore_case) {
    if (sought.empty()) return text;
    const std::string_view s = text.view();
    std::string out;
    out.reserve(s.size());
    std::size_t copied = 0;
    for (std::size_t at = scan(s, sought.view(), 0, ignore_case); at != std::string_view::npos;
         at = scan(s, sought.view(), copied, ignore_case)) {
        out.append(s.substr(copied, at - copied));
        out.append(replacement.bytes());
        copied = at + sought.size();
    }
    out.append(s.substr(copied));
    return Text(std::move(out));
}

TextList text_split(const Text& text, const Text& separator) {
    TextList pieces;
    const std::string_view s = text.view();
    // An empty text gives no pieces, not one empty piece.
    if (s.empty()) return pieces;
    if (separator.empty()) {
        pieces.append(text);
        return pieces;
    }
    std::size_t piece_start = 0;
    for (std::size_t at = scan(s, separator.view(), 0, false); at != std::string_view::npos;
         at = scan(s, separator.view(), piece_start, false)) {
        pieces.append(Text(s.substr(piece_start, at - piece_start)));
        piece_start = at + separator.size();
    }
    // A trailing separator adds no empty last piece, while leading or doubled ones do: "a,,b"
    // splits into "a", "" and "b", and "a,b," into "a" and "b".
    if (piece_start < s.size()) pieces.append(Text(s.substr(piece_start)));
    return pieces;
}

Text text_trim(const Text& text) {
    const std::string_view s = text.view();
    std::size_t begin = 0;
    std::size_t end = 0;
    bool seen_other = false;
    // Only the ASCII space and the full-width space count here; tabs and line ends are kept.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t w = char_width(s, i);
        if (!space_at(s, i, w)) {
            if (!seen_other) begin = i;
            seen_other = true;
            end = i + w;
        }
        i += w;
    }
    if (!seen_other) return Text();
    return Text(s.substr(begin, end - begin));
}

Text text_remove_spaces(const Text& text) {
    const std::string_view s = text.view();
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t w = char_width(s, i);
        if (!space_at(s, i, w)) out.append(s.substr(i, w));
        i += w;
    }
    return Text(std::move(out));
}

Text text_to_lower(const Text& text) {
    std::string out = text.bytes();
    // Only character starts are folded; a trail byte in the A-Z range belongs to a double-byte
    // character and must stay as it is.
    for (std::size_t i = 0; i < out.size(); i += char_width(out, i)) {
        out[i] = static_cast<char>(fold_ascii(static_cast<unsigned char>(out[i])));
    }
    return Text(std::move(out));
}

int text_to_int(const Text& text) {
    const std::string_view s = text.view();
    std::size_t i = 0;
    auto next = [&](std::size_t& width) {
        width = char_width(s, i);
        return ascii_form(s, i, width);
    };
    std::size_t w = 0;
    while (i < s.size() && is_white(next(w))) i += w;
    bool negative = false;
    if (i < s.size()) {
        const unsigned char c = next(w);
        if (c == '+' || c == '-') {
            negative = c == '-';
            i += w;
        }
    }
    long long value = 0;
    // For a negative number the limit is 2147483648, so INT_MIN is reachable; clamping at each
    // digit keeps value from overflowing, so "-99999999999" gives INT_MIN and "3000000000" gives
    // INT_MAX.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < s.size(); i += w) {
        const unsigned char c = next(w);
        // Parsing stops at the first non-digit; no digits at all give 0.
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > limit) value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

Text int_to_text(long long value) { return Text(std::to_string(value)); }

}  // namespace pelvaro
