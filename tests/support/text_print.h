#pragma once

#include <ostream>

#include "web/text.h"

namespace pelvaro {

// Shows a Text in test failures as its bytes, non-ASCII ones escaped.
inline void PrintTo(const Text& text, std::ostream* os) {
    static const char digits[] = "0123456789ABCDEF";
    *os << '"';
    for (unsigned char c : text.bytes()) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            *os << static_cast<char>(c);
        } else {
            *os << "\\x" << digits[c >> 4] << digits[c & 15];
        }
    }
    *os << '"';
}

}  // namespace pelvaro
