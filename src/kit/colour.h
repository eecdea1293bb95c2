#pragma once

#include <QColor>
#include <cstdint>

namespace pelvaro::kit {

// The kit takes colours as 0x00BBGGRR: red in the low byte; the high byte is ignored.
inline QColor colour_from_bgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

inline std::uint32_t bgr_from_colour(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

}  // namespace pelvaro::kit
