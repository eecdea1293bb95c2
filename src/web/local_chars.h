#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pelvaro {

// Code-page-936 text read as characters for the regular-expression engine: one
// Unicode code point a character, so that a double-byte character is a single
// unit to the engine.
//
// Decoding rules: a byte below 0x80 is itself; 0x80 is the euro sign; a lead
// byte (0x81-0xFE) with a valid trail byte (0x40-0x7E, 0x80-0xFE) is one
// character, its Unicode code point, or a private-use code point of plane 15
// unique to the pair when the code page has no mapping for it; a lead byte
// without a valid trail, and 0xFF, become U+FFFD and the next byte is read on
// its own. Every result is a valid Unicode scalar value.
struct LocalChars {
    std::vector<std::uint32_t> code_points;
    // byte_offsets[i] is the 0-based byte offset of character i; one more entry
    // holds the byte length, so character i spans [offset[i], offset[i + 1]).
    // Left empty when the caller does not ask for offsets.
    std::vector<std::uint32_t> byte_offsets;
};

LocalChars decode_local_chars(std::string_view bytes, bool with_offsets);

// The code point of one double-byte character, as decode_local_chars reads it.
std::uint32_t decode_double_byte(unsigned char lead, unsigned char trail);

}  // namespace pelvaro
