/*
 * Draws the kit's push button as a rounded face with its caption centred in white, shading the
 * face by the enabled, pressed and hovered states. A press and a release together decide when
 * clicked is raised.
 */
#include "kit/button_ex.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "kit/qt_text.h"

namespace pelvaro::kit {

ButtonEx::ButtonEx(QWidget* parent) : ControlEx(parent) {
    setCursor(Qt::PointingHandCursor);
}

Text ButtonEx::caption() const {
    return to_text(caption_);
}

void ButtonEx::set_caption(const Text& caption) {
    set_caption_string(to_qstring(caption));
}

void ButtonEx::set_caption_string(const QString& caption) {
    caption_ = caption;
    update();
}

void ButtonEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The resting face. A disabled button stays grey whatever the mouse does, and the pressed
    // shade wins over the hover shade.
    QColor face(0x2d, 0x8c, 0xf0);
    if (!isEnabled()) {
        face = QColor(0xb0, 0xb0, 0xb0);
    } else if (pressed_) {
        face = face.darker(120);
    } else if (hovered_) {
        face = face.lighter(112);
    }
    QPainterPath path;
    // The half-pixel inset keeps the antialiased edge inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(path, face);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

void ButtonEx::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    update();
}

void ButtonEx::mouseReleaseEvent(QMouseEvent* event) {
    const bool was_pressed = pressed_;
    pressed_ = false;
    update();
    // A click needs a left press on this button and a left release inside it. Releasing after
    // dragging off the button only clears the pressed shade.
    if (was_pressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void ButtonEx::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void ButtonEx::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

}  // namespace pelvaro::kit
