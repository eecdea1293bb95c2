/*
 * Converts between UTF-8 and UTF-16 by hand. Going to UTF-16, ASCII bytes are copied directly and
 * any other byte goes to decode_sequence. That function checks the lead byte against rule_for,
 * checks each following byte, builds the code point and writes one or two units through
 * write_code_point, or writes a single U+FFFD. Going to UTF-8, surrogate pairs are joined, lone
 * surrogates become U+FFFD, and append_utf8_code_point encodes the result.
 */
#include "web/utf8_codec.h"

#include <cstdint>

namespace pelvaro {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Only the second byte's range depends on the lead byte; every later byte must lie in 80..BF.
struct SequenceRule {
    int length;                             // bytes in the sequence, 0 for a byte that starts none
    unsigned char second_low, second_high;  // the range the second byte must lie in
};

// Well-formed UTF-8 by lead byte: the second byte's range excludes overlong
// forms, surrogates and code points past U+10FFFF.
SequenceRule rule_for(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    // 80..BF (continuation bytes), C0, C1 and F5..FF cannot start a well-formed sequence.
    return {0, 0, 0};
}

char16_t* write_code_point(std::uint32_t cp, char16_t* out) {
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
        return out;
    }
    // U+1F600 gives 0xF600 here, then D800+0x3D = D83D and DC00+0x200 = DE00.
    cp -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return out;
}

// Decodes the sequence that starts at index i (a non-ASCII byte) and returns
// how many bytes it used: the whole sequence, or the maximal invalid subpart
// that became one U+FFFD. `out` moves past the units written.
std::size_t decode_sequence(std::string_view s, std::size_t i, char16_t*& out) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const SequenceRule rule = rule_for(lead);
    if (rule.length == 0) {
        *out++ = kReplacement;
        return 1;
    }
    // Keeps the lead's payload bits: the mask is 0x1F for two-byte sequences, 0x0F for three and
    // 0x07 for four.
    std::uint32_t cp = lead & (0xFF >> (rule.length + 1));
    for (int k = 1; k < rule.length; ++k) {
        // A sequence cut off by the end of the input gives one U+FFFD for the k bytes it had.
        if (i + k >= s.size()) {
            *out++ = kReplacement;
            return static_cast<std::size_t>(k);
        }
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned char low = k == 1 ? rule.second_low : 0x80;
        const unsigned char high = k == 1 ? rule.second_high : 0xBF;
        // The offending byte is not consumed, so the caller's next step reads it again as a lead
        // byte.
        if (b < low || b > high) {
            *out++ = kReplacement;
            return static_cast<std::size_t>(k);
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    out = write_code_point(cp, out);
    return static_cast<std::size_t>(rule.length);
}

bool is_high_surrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

void append_utf8_code_point(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

void append_utf16_from_utf8(std::string_view utf8, std::u16string& out) {
    const std::size_t old_size = out.size();
    // A four-byte sequence gives two units and each U+FFFD covers at least one byte, so the output
    // never needs more units than there are input bytes.
    out.resize(old_size + utf8.size());  // never more units than bytes
    char16_t* const begin = out.data() + old_size;
    char16_t* cursor = begin;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            *cursor++ = static_cast<char16_t>(b);
            ++i;
        } else {
            i += decode_sequence(utf8, i, cursor);
        }
    }
    // Drops the unused tail of the worst-case allocation.
    out.resize(old_size + static_cast<std::size_t>(cursor - begin));
}

void append_utf8_from_utf16(std::u16string_view units, std::string& out) {
    // A single unit encodes to at most three bytes, and a surrogate pair gives four bytes for two
    // units.
    out.reserve(out.size() + units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const std::uint32_t cp = 0x10000 + ((u - 0xD800u) << 10) + (units[i + 1] - 0xDC00u);
            append_utf8_code_point(cp, out);
            // Skips the low surrogate that was just combined.
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            append_utf8_code_point(kReplacement, out);
        } else {
            append_utf8_code_point(u, out);
        }
    }
}

}  // namespace pelvaro
