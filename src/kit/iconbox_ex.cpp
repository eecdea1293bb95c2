/*
 * Draws items as a grid of fixed 96×84 cells, each a 48-pixel icon above a centred title, and
 * turns a mouse release inside a cell into item_clicked with the item's 1-based index. item_rect
 * supplies the cell geometry for both painting and hit testing, so the two agree.
 */
#include "kit/iconbox_ex.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/qt_text.h"

namespace pelvaro::kit {
namespace {
constexpr int kCellWidth = 96;
constexpr int kCellHeight = 84;
}  // namespace

IconboxEx::IconboxEx(QWidget* parent) : ControlEx(parent) {}

int IconboxEx::add_item(const Text& title, const QIcon& icon) {
    items_.append({to_qstring(title), icon});
    update();
    // The new item is last, so the count is its 1-based index.
    return item_count();
}

void IconboxEx::clear_items() {
    items_.clear();
    update();
}

QRect IconboxEx::item_rect(int index0) const {
    // At least one cell per row, even when the control is narrower than a cell. For example, width
    // 300 gives 3 per row, so index 4 falls in column 1, row 1: rect (96, 84, 96, 84).
    const int per_row = qMax(1, width() / kCellWidth);
    return {(index0 % per_row) * kCellWidth, (index0 / per_row) * kCellHeight, kCellWidth,
            kCellHeight};
}

void IconboxEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xf7, 0xf9, 0xfc));
    painter.setPen(QColor(0xdd, 0xe3, 0xea));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    for (int i = 0; i < items_.size(); ++i) {
        const QRect cell = item_rect(i);
        items_[i].icon.paint(&painter, QRect(cell.center().x() - 24, cell.top() + 6, 48, 48));
        painter.drawText(cell.adjusted(2, 58, -2, 0), Qt::AlignHCenter | Qt::AlignTop,
                         items_[i].title);
    }
}

void IconboxEx::mouseReleaseEvent(QMouseEvent* event) {
    for (int i = 0; i < items_.size(); ++i) {
        if (item_rect(i).contains(event->position().toPoint()))
            emit item_clicked(i + 1);
    }
}

}  // namespace pelvaro::kit
