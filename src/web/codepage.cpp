#include "web/codepage.h"

#include <string>

#include "web/gbk_codec.h"
#include "web/pump.h"
#include "web/utf8_codec.h"

namespace pelvaro {
namespace {

enum class Encoding { Gbk, Utf8, Unsupported };

// The ANSI code page of this program is code page 936.
Encoding encoding_of(int code_page) {
    if (code_page == kCodePageAnsi || code_page == kCodePage936)
        return Encoding::Gbk;
    if (code_page == kCodePageUtf8)
        return Encoding::Utf8;
    return Encoding::Unsupported;
}

// Little-endian units of a buffer; a last odd byte is ignored.
std::u16string units_of(const ByteBuffer& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return units;
}

ByteBuffer bytes_of_units(std::u16string_view units) {
    ByteBuffer bytes(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
    return bytes;
}

// The units before the first zero unit: a zero ends the text it stands for.
std::u16string_view up_to_zero(std::u16string_view units) {
    return units.substr(0, units.find(u'\0'));
}

// UTF-8 up to its first zero byte as code page 936. The zero would become a
// zero unit and then a zero byte that ends the Text, so nothing after it counts.
Text utf8_bytes_to_local(std::string_view utf8) {
    std::u16string units;
    append_utf16_from_utf8(utf8.substr(0, utf8.find('\0')), units);
    std::string gbk;
    append_gbk_from_utf16(units, gbk, true);
    return Text(std::move(gbk));
}

}  // namespace

Text utf8_to_local(const ByteBuffer& utf8) {
    return utf8_bytes_to_local(view_of(utf8));
}

Text utf8_to_local(std::string_view utf8) {
    return utf8_bytes_to_local(utf8);
}

ByteBuffer utf8_to_wide(const ByteBuffer& utf8) {
    std::u16string units;
    append_utf16_from_utf8(view_of(utf8), units);
    return bytes_of_units(units);
}

Text wide_to_local(const ByteBuffer& utf16) {
    const std::u16string units = units_of(utf16);
    std::string gbk;
    append_gbk_from_utf16(up_to_zero(units), gbk, true);
    return Text(std::move(gbk));
}

Text local_to_utf8(const Text& text) {
    std::u16string units;
    append_utf16_from_gbk(text.view(), units);
    std::string utf8;
    append_utf8_from_utf16(up_to_zero(units), utf8);
    return Text(std::move(utf8));
}

ByteBuffer multibyte_to_utf16(const Text& text, std::optional<int> code_page) {
    std::u16string units;
    switch (encoding_of(code_page.value_or(kCodePageUtf8))) {
        case Encoding::Gbk:
            append_utf16_from_gbk(text.view(), units);
            break;
        case Encoding::Utf8:
            append_utf16_from_utf8(text.view(), units);
            break;
        case Encoding::Unsupported:
            return ByteBuffer();  // the platform converts nothing for such a code page
    }
    units.push_back(u'\0');
    return bytes_of_units(units);
}

Text utf16_to_multibyte(const ByteBuffer& utf16, std::optional<int> code_page) {
    const std::u16string units = units_of(utf16);
    std::string out;
    switch (encoding_of(code_page.value_or(kCodePageAnsi))) {
        case Encoding::Gbk:
            append_gbk_from_utf16(up_to_zero(units), out, false);
            break;
        case Encoding::Utf8:
            append_utf8_from_utf16(up_to_zero(units), out);
            break;
        case Encoding::Unsupported:
            break;
    }
    return Text(std::move(out));
}

Text url_encode(const Text& text, std::optional<bool> keep_safe) {
    static const char kHex[] = "0123456789ABCDEF";
    const bool keep = keep_safe.value_or(false);
    const Text utf8 = local_to_utf8(text);
    std::string out;
    out.reserve(utf8.size() * 3);
    for (const unsigned char b : utf8.bytes()) {
        const bool safe =
            (b >= 0x2C && b <= 0x39) || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (keep && safe) {
            out.push_back(static_cast<char>(b));
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        }
        process_pending_events();
    }
    return Text(std::move(out));
}

}  // namespace pelvaro
