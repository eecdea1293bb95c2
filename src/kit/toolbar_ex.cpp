/*
 * Paints a row of fixed-width buttons from the left edge and maps pointer positions to 1-based
 * button indices by summing widths. hovered_ follows mouse moves and the leave event and is
 * reported once per change. A left-button release over a button emits button_clicked, while the
 * selection changes only through select_only.
 */
#include "kit/toolbar_ex.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/qt_text.h"

namespace pelvaro::kit {

ToolbarEx::ToolbarEx(QWidget* parent) : ControlEx(parent) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

int ToolbarEx::add_button(const QImage& face, const Text& title, int width, bool flag) {
    buttons_.append({face, to_qstring(title), width, flag, false});
    update();
    // The count after appending is the new button's 1-based index.
    return button_count();
}

void ToolbarEx::select_only(int index) {
    // Any index outside 1 through count matches no button, so all of them are cleared.
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i].selected = (i + 1 == index);
    update();
}

bool ToolbarEx::is_selected(int index) const {
    return index >= 1 && index <= button_count() && buttons_[index - 1].selected;
}

int ToolbarEx::selected_button() const {
    for (int i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].selected)
            return i + 1;
    }
    return 0;
}

int ToolbarEx::button_width(int index) const {
    return index >= 1 && index <= button_count() ? buttons_[index - 1].width : 0;
}

QRect ToolbarEx::button_rect(int index) const {
    if (index < 1 || index > button_count())
        return {};
    // E.g. widths 40, 60 and 50 put button 3 at left 100, 50 wide.
    int left = 0;
    for (int i = 0; i < index - 1; ++i)
        left += buttons_[i].width;
    return {left, 0, buttons_[index - 1].width, height()};
}

int ToolbarEx::button_at(const QPoint& at) const {
    for (int i = 1; i <= button_count(); ++i) {
        // The first match wins; a button of width 0 has an empty area and is never found.
        if (button_rect(i).contains(at))
            return i;
    }
    return 0;
}

void ToolbarEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 1; i <= button_count(); ++i) {
        const Button& button = buttons_[i - 1];
        const QRect area = button_rect(i);
        if (button.selected) {
            painter.fillRect(area, QColor(255, 255, 255, 56));
            // bottom() is the last pixel row, so starting at bottom()-2 with height 3 paints the
            // last three rows.
            painter.fillRect(QRect(area.left(), area.bottom() - 2, area.width(), 3), Qt::white);
        } else if (hovered_ == i) {
            painter.fillRect(area, QColor(255, 255, 255, 28));
        }
        QRect face_area = area;
        // A title takes the bottom 16 pixels, so the face is fitted above it.
        if (!button.title.isEmpty())
            face_area.setHeight(area.height() - 16);
        if (!button.face.isNull()) {
            // Scaled to fit with its aspect ratio kept, then centred in its area.
            const QSize size = button.face.size().scaled(face_area.size(), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), size);
            target.moveCenter(face_area.center());
            painter.drawImage(target, button.face);
        }
        if (!button.title.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(QRect(area.left(), area.bottom() - 16, area.width(), 16),
                             Qt::AlignCenter, button.title);
        }
    }
}

void ToolbarEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (const int index = button_at(event->position().toPoint()))
        emit button_clicked(index);
}

void ToolbarEx::mouseMoveEvent(QMouseEvent* event) {
    const int index = button_at(event->position().toPoint());
    // Only a change of button repaints and signals.
    if (index == hovered_)
        return;
    hovered_ = index;
    update();
    emit button_hovered(index);
}

void ToolbarEx::leaveEvent(QEvent*) {
    // Skips the repaint and the signal when no button was hovered.
    if (hovered_ == 0)
        return;
    hovered_ = 0;
    update();
    emit button_hovered(0);
}

}  // namespace pelvaro::kit
