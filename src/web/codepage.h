#pragma once

#include <optional>
#include <string_view>

#include "web/text.h"

namespace pelvaro {

// Conversions between code page 936 (GBK, as Windows maps it), UTF-8 and
// UTF-16 (little-endian units in a ByteBuffer). No conversion fails or stops
// early: malformed input becomes U+FFFD on the way to Unicode, and a character
// that the target code page lacks becomes "?".

constexpr int kCodePageAnsi = 0;  // the system's ANSI code page: 936 here
constexpr int kCodePage936 = 936;
constexpr int kCodePageUtf8 = 65001;

// A UTF-8 page body as code-page-936 text.
Text utf8_to_local(const ByteBuffer& utf8);
// The same for UTF-8 bytes held in the source, such as the program's literals.
Text utf8_to_local(std::string_view utf8);
// UTF-8 bytes to UTF-16 units, with no terminating zero unit.
ByteBuffer utf8_to_wide(const ByteBuffer& utf8);
// UTF-16 units (a last odd byte ignored) to code-page-936 text, up to the
// first zero. A letter followed by combining marks becomes one character where
// the code page has the composed form (so does utf8_to_local).
Text wide_to_local(const ByteBuffer& utf16);
// Code-page-936 text to a Text holding UTF-8 bytes.
Text local_to_utf8(const Text& text);
// Text in `code_page` (UTF-8 when omitted) to UTF-16 units followed by one
// zero unit.
ByteBuffer multibyte_to_utf16(const Text& text, std::optional<int> code_page = std::nullopt);
// UTF-16 units, read up to their first zero unit, to text in `code_page` (the
// ANSI code page when omitted).
Text utf16_to_multibyte(const ByteBuffer& utf16, std::optional<int> code_page = std::nullopt);

// Percent escapes of the text's UTF-8 bytes, upper-case hex. With `keep_safe`
// the bytes 0x2C-0x39, A-Z and a-z stay as they are. Processes pending events
// once per byte.
Text url_encode(const Text& text, std::optional<bool> keep_safe = std::nullopt);

}  // namespace pelvaro
