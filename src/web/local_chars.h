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
// character, its code point as codepage.h converts it, or a private-use code
// point of plane 15 unique to the pair should that give none; a lead byte
// without a valid trail, and 0xFF, become U+FFFD and the next byte is read on
// its own. Every result is a valid Unicode scalar value.
struct LocalChars {
    std::vector<std::uint32_t> code_points;
    // The byte offset of every kCheckpointStride-th character, so that
    // byte_offset_of finds any character's offset with a few steps.
    std::vector<std::uint32_t> checkpoints;
    static constexpr std::size_t kCheckpointStride = 16;
};

LocalChars decode_local_chars(std::string_view bytes);

// The bytes the character at byte `at` takes: 2 for a lead byte with a valid
// trail after it, else 1.
std::size_t local_char_width(std::string_view bytes, std::size_t at);

// The 0-based byte offset of character `char_index` of `bytes`, which `chars`
// was decoded from; the byte length for the index just past the last
// character.
std::size_t byte_offset_of(const LocalChars& chars, std::string_view bytes, std::size_t char_index);

// The code point of one double-byte character, as decode_local_chars reads it.
std::uint32_t decode_double_byte(unsigned char lead, unsigned char trail);

}  // namespace pelvaro
