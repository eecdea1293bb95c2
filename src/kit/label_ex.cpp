/*
 * Paints a caption with a stored alignment and colour, wrapping long lines, and reports a left
 * click as clicked with the pointer's position in the label's own coordinates. Setters store the
 * value and schedule a repaint; the Text accessors convert to and from the stored QString.
 */
#include "kit/label_ex.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/qt_text.h"

namespace pelvaro::kit {

LabelEx::LabelEx(QWidget* parent) : ControlEx(parent) {}

Text LabelEx::caption() const {
    return to_text(caption_);
}

void LabelEx::set_caption(const Text& caption) {
    set_caption_string(to_qstring(caption));
}

void LabelEx::set_caption_string(const QString& caption) {
    caption_ = caption;
    update();
}

void LabelEx::set_text_align(int align) {
    align_ = align;
    update();
}

void LabelEx::set_text_colour(const QColor& colour) {
    colour_ = colour;
    update();
}

int LabelEx::point_size() const {
    return font().pointSize();
}

void LabelEx::set_point_size(int size) {
    QFont f = font();
    f.setPointSize(size);
    setFont(f);
}

void LabelEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A disabled label uses the palette's disabled text colour instead of colour_.
    painter.setPen(isEnabled() ? colour_ : palette().color(QPalette::Disabled, QPalette::Text));
    // CR LF and lone CR both break the line on screen.
    QString shown = caption_;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    painter.drawText(rect(), align_ | Qt::TextWordWrap, shown);
}

void LabelEx::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void LabelEx::mouseReleaseEvent(QMouseEvent* event) {
    const bool was_pressed = pressed_;
    // Cleared before the test, so each left press yields at most one click, and only when the
    // release also ends inside the label.
    pressed_ = false;
    const QPoint at = event->position().toPoint();
    if (was_pressed && event->button() == Qt::LeftButton && rect().contains(at)) {
        emit clicked(at.x(), at.y());
    }
}

}  // namespace pelvaro::kit
