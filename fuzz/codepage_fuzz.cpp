// Every conversion between UTF-8, UTF-16 and code page 936, and URL encoding,
// over random bytes: results stay within their size bounds, Unicode results
// are well formed, and what can go there and back does so unchanged.
#include <string>

#include "fuzz_input.h"
#include "web/codepage.h"

namespace pelvaro::fuzz {
namespace {

// Length of the well-formed UTF-8 sequence at i (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when there is none.
std::size_t utf8_sequence_at(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    auto trail = [&](std::size_t k, unsigned char lo, unsigned char hi) {
        if (i + k >= s.size())
            return false;
        const auto t = static_cast<unsigned char>(s[i + k]);
        return t >= lo && t <= hi;
    };
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return trail(1, 0x80, 0xBF) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
        return trail(1, lo, hi) && trail(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
        return trail(1, lo, hi) && trail(2, 0x80, 0xBF) && trail(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_sequence_at(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

ByteBuffer with_zero_unit(ByteBuffer units) {
    units.resize(units.size() & ~std::size_t{1});
    units.push_back(0);
    units.push_back(0);
    return units;
}

void check_from_utf8(std::string_view raw) {
    const ByteBuffer utf8 = bytes_of(raw);
    const ByteBuffer wide = utf8_to_wide(utf8);
    FUZZ_CHECK(wide.size() % 2 == 0 && wide.size() <= 2 * utf8.size());
    const Text local = utf8_to_local(utf8);
    FUZZ_CHECK(local.size() <= utf8.size());
    FUZZ_CHECK(local == wide_to_local(wide));
    FUZZ_CHECK(local == utf8_to_local(raw));
    // Back to UTF-8 through UTF-16: well formed, and unchanged up to the first
    // zero when the input was well formed.
    const Text again = utf16_to_multibyte(with_zero_unit(wide), kCodePageUtf8);
    FUZZ_CHECK(is_valid_utf8(again.view()));
    const std::string_view up_to_zero = raw.substr(0, raw.find('\0'));
    if (is_valid_utf8(raw))
        FUZZ_CHECK(again.view() == up_to_zero);
    // What the code page writes, it reads back the same.
    const Text local_utf8 = local_to_utf8(local);
    FUZZ_CHECK(is_valid_utf8(local_utf8.view()));
    FUZZ_CHECK(utf8_to_local(local_utf8.view()) == local);
}

void check_from_local(const Text& text, bool keep_safe) {
    const Text utf8 = local_to_utf8(text);
    FUZZ_CHECK(utf8.size() <= 3 * text.size());
    FUZZ_CHECK(is_valid_utf8(utf8.view()));
    for (const int code_page : {kCodePage936, kCodePageAnsi}) {
        const ByteBuffer units = multibyte_to_utf16(text, code_page);
        FUZZ_CHECK(units.size() % 2 == 0 && units.size() >= 2);
        FUZZ_CHECK(units.size() <= 2 * (text.size() + 1));
        FUZZ_CHECK(units[units.size() - 1] == 0 && units[units.size() - 2] == 0);
        FUZZ_CHECK(utf16_to_multibyte(units, kCodePageUtf8) == utf8);
    }
    const ByteBuffer from_utf8 = multibyte_to_utf16(text);  // the text read as UTF-8
    FUZZ_CHECK(from_utf8.size() <= 2 * (text.size() + 1) && from_utf8.size() >= 2);

    // URL encoding: percent escapes of the UTF-8 bytes, decoding back to them.
    const Text encoded = url_encode(text, keep_safe);
    const std::string_view e = encoded.view();
    std::string decoded;
    std::size_t escaped = 0;
    for (std::size_t i = 0; i < e.size();) {
        if (e[i] != '%') {
            const char c = e[i];
            const bool safe =
                (c >= 0x2C && c <= 0x39) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            FUZZ_CHECK(keep_safe && safe);
            decoded += c;
            ++i;
            continue;
        }
        FUZZ_CHECK(i + 2 < e.size());
        const std::string hex(e.substr(i + 1, 2));
        FUZZ_CHECK(hex.find_first_not_of("0123456789ABCDEF") == std::string::npos);
        decoded += static_cast<char>(std::stoi(hex, nullptr, 16));
        ++escaped;
        i += 3;
    }
    FUZZ_CHECK(decoded == utf8.bytes());
    if (!keep_safe)
        FUZZ_CHECK(escaped == utf8.size());
}

void check_from_utf16(std::string_view raw) {
    // Units as they come, with or without a zero unit: reading stops at the
    // first zero unit or the end of the buffer, never past it.
    const ByteBuffer units = bytes_of(raw);
    const Text local = wide_to_local(units);
    FUZZ_CHECK(local.size() <= units.size());
    for (const int code_page : {kCodePage936, kCodePageUtf8, kCodePageAnsi}) {
        const Text text = utf16_to_multibyte(units, code_page);
        FUZZ_CHECK(text.size() <= 3 * (units.size() / 2));
        if (code_page == kCodePageUtf8)
            FUZZ_CHECK(is_valid_utf8(text.view()));
        // Without composition a letter and its marks stay apart, never shorter.
        if (code_page == kCodePage936)
            FUZZ_CHECK(text.size() >= local.size());
    }
}

}  // namespace
}  // namespace pelvaro::fuzz

namespace pelvaro::fuzz {
namespace {

// Any other code page converts nothing, and what comes back is still bounded.
void check_other_code_page(std::string_view raw, int code_page) {
    const ByteBuffer units = multibyte_to_utf16(Text(raw), code_page);
    FUZZ_CHECK(units.size() % 2 == 0 && units.size() <= 2 * (raw.size() + 1));
    const Text text = utf16_to_multibyte(units, code_page);
    FUZZ_CHECK(text.size() <= 3 * raw.size());
    FUZZ_CHECK(utf16_to_multibyte(bytes_of(raw), code_page).size() <= 3 * raw.size());
}

}  // namespace
}  // namespace pelvaro::fuzz

// Input: flags (bit 0 keep-safe), a code page number, then raw bytes read
// three ways: as UTF-8, as code-page-936 text and as UTF-16 units.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelvaro;
    using namespace pelvaro::fuzz;
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const int code_page = in.small_int();
    const std::string_view raw = in.rest();
    check_from_utf8(raw);
    check_from_local(Text(raw), in.flag(flags, 0));
    check_from_utf16(raw);
    check_other_code_page(raw, code_page);
    return 0;
}
