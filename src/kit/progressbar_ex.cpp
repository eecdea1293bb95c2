/*
 * Draws a flat bar filled in proportion to position over maximum.
 */
#include "kit/progressbar_ex.h"

#include <QPainter>
#include <algorithm>

namespace pelvaro::kit {

ProgressbarEx::ProgressbarEx(QWidget* parent) : ControlEx(parent) {}

void ProgressbarEx::set_position(int position) {
    position_ = std::clamp(position, 0, maximum_);
    update();
}

void ProgressbarEx::set_maximum(int maximum) {
    // Kept non-negative so that the clamp in set_position always has a valid range, and a smaller
    // maximum pulls the position down with it.
    maximum_ = std::max(0, maximum);
    set_position(position_);
}

void ProgressbarEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xe3, 0xe8, 0xee));
    if (maximum_ <= 0)
        return;
    // Multiplies in long long before dividing so a wide widget and a large position cannot
    // overflow int; e.g. width 200, position 30, maximum 120 fills 50 pixels.
    const int filled = static_cast<int>(static_cast<long long>(width()) * position_ / maximum_);
    painter.fillRect(QRect(0, 0, filled, height()), QColor(0x2d, 0x8c, 0xf0));
}

}  // namespace pelvaro::kit
