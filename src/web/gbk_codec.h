#pragma once

#include <string>
#include <string_view>

namespace pelvaro {

// Code page 936 (GBK) as Windows maps it, on iconv's CP936 table plus the
// mappings Windows has and iconv lacks (the user-defined areas, the places GBK
// leaves empty, byte 0xFF).
// The iconv descriptors are opened once per thread, so threads convert at once;
// what iconv gives for each character is remembered for the whole process.

// Appends the UTF-16 units of code-page-936 bytes. A byte that starts no
// character, a lead byte at the end, or a lead byte with a bad trail becomes
// U+FFFD; a bad trail below 0x80 is read again as a character of its own.
void append_utf16_from_gbk(std::string_view gbk, std::u16string& out);

// Appends the code-page-936 bytes of UTF-16 units. With `compose`, a letter
// followed by combining marks becomes the composed character where the code
// page has it. A character the code page lacks, and an unpaired surrogate,
// becomes "?".
void append_gbk_from_utf16(std::u16string_view units, std::string& out, bool compose);

}  // namespace pelvaro
