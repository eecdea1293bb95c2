#pragma once

#include <optional>

#include "web/text.h"

namespace pelvaro {

// The text operations every other routine is built from. Positions are 1-based
// byte positions in code-page-936 text and a search that finds nothing gives
// -1. Searches step one character at a time (two bytes at a byte of 0x80 or
// above, one byte otherwise), so from a character boundary no occurrence is
// found on the second byte of a double-byte character. Case-insensitive
// searches fold only the ASCII letters.

int text_length(const Text& text);

// The first n bytes; empty for n <= 0, the whole text for n >= the length.
Text text_left(const Text& text, int n);
// The last n bytes; empty for n <= 0, the whole text for n >= the length.
Text text_right(const Text& text, int n);
// n bytes from position `start`; empty for start < 1, start beyond the last
// byte or n <= 0. May cut a double-byte character in two.
Text text_middle(const Text& text, int start, int n);

// Position of the first occurrence of `sought` at or after `start` (omitted or
// below 1 means 1), or -1. A start beyond the last byte gives -1. An empty
// sought text gives 1 when a byte lies at or after the start, else -1.
int text_find(const Text& text, const Text& sought, std::optional<int> start = std::nullopt,
              bool ignore_case = false);
// Bytes find's stepping moves from position `pos`: 2 at a byte of 0x80 or
// above that is not the last byte, else 1. A position outside the text gives 1.
int text_char_width(const Text& text, int pos);
// Whether `sought` occurs at exactly position `pos`, with find's case rule.
bool text_occurs_at(const Text& text, const Text& sought, int pos, bool ignore_case = false);

// Position of the last occurrence that find's scan from byte 1 meets, or -1.
int text_find_last(const Text& text, const Text& sought, bool ignore_case = false);

// Every occurrence replaced, left to right and without overlap; the text put
// in is not scanned again. An empty sought text leaves the text as it is.
Text text_replace(const Text& text, const Text& sought, const Text& replacement,
                  bool ignore_case = false);

// The pieces between separators: an empty text gives an empty list, a leading
// or doubled separator gives an empty piece, a trailing one adds none.
TextList text_split(const Text& text, const Text& separator);

// Removes ASCII spaces (0x20) and full-width spaces (A1 A1) at both ends.
Text text_trim(const Text& text);
// Removes every ASCII and full-width space; tabs and line breaks stay.
Text text_remove_spaces(const Text& text);

// Changes only the ASCII letters A to Z, never the bytes of a double-byte
// character.
Text text_to_lower(const Text& text);

// Leading white space skipped (full-width forms count as their ASCII forms),
// one optional sign, then the decimal digits up to the first other character.
// No digits gives 0. A value beyond the 32-bit signed range saturates at
// INT32_MAX or INT32_MIN.
int text_to_int(const Text& text);
// Decimal digits with a leading minus sign when negative, no leading zeros.
Text int_to_text(long long value);

}  // namespace pelvaro
