/*
 * Paints a window's background and caption bar, and runs the caption controls that minimise, close
 * or raise frame_event for the window it sits in. The widget covers its parent and watches it
 * through an event filter, so a resize covers the parent again and a title change repaints.
 * set_buttons rebuilds the caption QToolButtons from a comma list. place_buttons lines them up
 * from the right edge, so cover_window must run after a size change to make them follow the new
 * width. Left presses on the caption bar feed the drag helper, which moves the window.
 */
#include "kit/window_ex.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "kit/qt_text.h"

namespace pelvaro::kit {
namespace {

// This width fixes each caption control's place and also the room kept free for them at the right
// of the title.
constexpr int kButtonWidth = 32;
constexpr int kButtonHeight = 28;

// Every name other than menu and minimise, close included, gets the close glyph.
QString glyph_for(const QString& name) {
    if (name == QLatin1String("menu"))
        return QStringLiteral("\u25BE");
    if (name == QLatin1String("minimise"))
        return QStringLiteral("\u2014");
    return QStringLiteral("\u2715");
}

}  // namespace

WindowEx::WindowEx(QWidget* parent) : ControlEx(parent) {
    // The filter goes on the parent given here; it is what makes parent resizes cover the parent
    // again and title changes repaint.
    if (parent) {
        parent->installEventFilter(this);
        cover_window();
    }
}

Text WindowEx::title() const {
    return to_text(title_);
}

void WindowEx::set_title(const Text& title) {
    set_title_string(to_qstring(title));
}

void WindowEx::set_title_string(const QString& title) {
    title_ = title;
    update();
}

QString WindowEx::shown_title() const {
    // An empty title falls back to the parent's window title; with no parent the empty title
    // itself is shown.
    if (!title_.isEmpty() || !parentWidget())
        return title_;
    return parentWidget()->windowTitle();
}

void WindowEx::set_buttons(const QString& buttons) {
    buttons_ = buttons;
    // The old controls are deleted first, so calling this again replaces them rather than adding
    // more.
    qDeleteAll(button_widgets_);
    button_widgets_.clear();
    // SkipEmptyParts drops empty entries, so "menu,,close" gives two controls; each name is
    // trimmed, so " close" becomes "close".
    for (const QString& name : buttons.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto* button = new QToolButton(this);
        button->setObjectName(name.trimmed());
        button->setText(glyph_for(button->objectName()));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral(
            "QToolButton { color: #ffffff; border: 0; font-size: 14px; background: transparent; }"
            "QToolButton:hover { background: rgba(255,255,255,40); }"
            "QToolButton:disabled { color: rgba(255,255,255,90); }"));
        // The click is dispatched on the name the control was built with, copied into the lambda.
        const QString which = button->objectName();
        connect(button, &QToolButton::clicked, this, [this, which] {
            if (which == QLatin1String("menu")) {
                emit frame_event(1);
            } else if (which == QLatin1String("minimise")) {
                window()->showMinimized();
            } else {
                window()->close();
            }
        });
        button_widgets_.append(button);
    }
    place_buttons();
}

void WindowEx::set_background(const QString& path) {
    background_path_ = path;
    background_ = path.isEmpty() ? QImage() : QImage(path);
    update();
}

void WindowEx::set_caption_height(int height) {
    caption_height_ = height;
    update();
}

void WindowEx::set_title_left(int left) {
    title_left_ = left;
    update();
}

QToolButton* WindowEx::caption_button(const QString& name) const {
    for (QToolButton* button : button_widgets_) {
        if (button->objectName() == name)
            return button;
    }
    return nullptr;
}

void WindowEx::cover_window() {
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // Lowering keeps the skin under its sibling controls, so they stay visible and take clicks.
    lower();
    place_buttons();
}

void WindowEx::place_buttons() {
    // The list is walked from its end leftwards: at width 400, "menu,minimise,close" puts close at
    // x 368, minimise at 336 and menu at 304.
    int right = width();
    for (auto it = button_widgets_.rbegin(); it != button_widgets_.rend(); ++it) {
        right -= kButtonWidth;
        (*it)->setGeometry(right, 0, kButtonWidth, kButtonHeight);
    }
}

bool WindowEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        cover_window();
    if (watched == parentWidget() && event->type() == QEvent::WindowTitleChange)
        update();
    // Returning false lets the parent still handle its own resize and title events.
    return false;
}

void WindowEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A loaded image is stretched over the whole widget and replaces both the plain fill and the
    // gradient caption bar.
    if (!background_.isNull()) {
        painter.drawImage(rect(), background_);
    } else {
        painter.fillRect(rect(), QColor(0xf4, 0xf6, 0xf9));
        QLinearGradient bar(0, 0, 0, caption_height_);
        bar.setColorAt(0, QColor(0x3b, 0x9b, 0xf5));
        bar.setColorAt(1, QColor(0x1f, 0x7a, 0xd8));
        painter.fillRect(QRect(0, 0, width(), caption_height_), bar);
    }
    painter.setPen(QColor(0x1f, 0x7a, 0xd8));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // The title stops before the controls: at width 400 with title_left_ 12 and two controls, it
    // gets 400 - 12 - 64 = 324 pixels.
    const int buttons_width = static_cast<int>(button_widgets_.size()) * kButtonWidth;
    painter.drawText(QRect(title_left_, 0, width() - title_left_ - buttons_width, kButtonHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, shown_title());
}

void WindowEx::mousePressEvent(QMouseEvent* event) {
    // Only a left press above caption_height_ starts a drag; any other press ends one that is
    // under way.
    if (event->button() == Qt::LeftButton && event->position().y() < caption_height_)
        drag_.press(*event);
    else
        drag_.end();
}

void WindowEx::mouseMoveEvent(QMouseEvent* event) {
    drag_.motion(*event);
}

void WindowEx::mouseReleaseEvent(QMouseEvent*) {
    drag_.end();
}

}  // namespace pelvaro::kit
