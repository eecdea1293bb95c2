/*
 * Converts between the program's code-page-936 byte texts and Qt's Unicode strings by way of a
 * UTF-16 byte buffer, in both directions.
 */
#include "kit/qt_text.h"

#include <cstring>
#include <string>

#include "web/codepage.h"

namespace pelvaro::kit {

QString to_qstring(const Text& text) {
    if (text.empty())
        return {};
    const ByteBuffer units = multibyte_to_utf16(text, kCodePage936);
    // The buffer ends in one zero unit, which the string does not hold.
    std::u16string wide(units.size() / 2, u'\0');
    std::memcpy(wide.data(), units.data(), wide.size() * 2);
    // Trims every trailing zero unit, not only the terminator; e.g. two characters give six bytes,
    // then three units, then two after trimming.
    while (!wide.empty() && wide.back() == u'\0')
        wide.pop_back();
    return QString::fromStdU16String(wide);
}

Text to_text(const QString& text) {
    if (text.isEmpty())
        return {};
    const std::u16string wide = text.toStdU16String();
    ByteBuffer units(wide.size() * 2 + 2, 0);
    std::memcpy(units.data(), wide.data(), wide.size() * 2);
    return utf16_to_multibyte(units, kCodePage936);
}

}  // namespace pelvaro::kit
