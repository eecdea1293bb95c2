#pragma once

#include <string>
#include <string_view>

namespace pelvaro {

// UTF-8 and UTF-16 without a library: both directions are simple, and doing
// them here lets us substitute exactly as Windows does.

// Appends the UTF-16 units of `utf8`. Each maximal invalid subpart (a bad
// byte, or a sequence cut short) becomes one U+FFFD; zero bytes become zero
// units.
void append_utf16_from_utf8(std::string_view utf8, std::u16string& out);

// Appends the UTF-8 bytes of `units`; an unpaired surrogate becomes U+FFFD.
void append_utf8_from_utf16(std::u16string_view units, std::string& out);

}  // namespace pelvaro
