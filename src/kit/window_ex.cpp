#include "kit/window_ex.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>
#include <utility>

#include "kit/qt_text.h"

namespace pelvaro::kit {
namespace {

constexpr int kButtonWidth = 32;
constexpr int kButtonHeight = 28;

std::optional<WindowSystemStandIn>& window_system_stand_in() {
    static std::optional<WindowSystemStandIn> stand_in;
    return stand_in;
}

// A Wayland client may not place its own windows: only the compositor moves them, and it
// ties a move to the press that started it. Elsewhere the frame places its window itself,
// exactly; an X window manager handed a move whose button is already up would follow the
// free pointer until the next click.
bool only_window_system_places_windows() {
    if (const auto& stand_in = window_system_stand_in())
        return stand_in->places_windows;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool start_system_move(QWindow& window) {
    if (const auto& stand_in = window_system_stand_in())
        return stand_in->move && stand_in->move(window);
    return window.startSystemMove();
}

// Whether the window system took the move of `window`.
bool hand_move_to_window_system(QWidget& window) {
    QWindow* handle = window.windowHandle();
    return handle && only_window_system_places_windows() && start_system_move(*handle);
}

QString glyph_for(const QString& name) {
    if (name == QLatin1String("menu"))
        return QStringLiteral("\u25BE");
    if (name == QLatin1String("minimise"))
        return QStringLiteral("\u2014");
    return QStringLiteral("\u2715");
}

}  // namespace

void set_window_system_for_testing(std::optional<WindowSystemStandIn> stand_in) {
    window_system_stand_in() = std::move(stand_in);
}

WindowEx::WindowEx(QWidget* parent) : ControlEx(parent) {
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
    if (!title_.isEmpty() || !parentWidget())
        return title_;
    return parentWidget()->windowTitle();
}

void WindowEx::set_buttons(const QString& buttons) {
    buttons_ = buttons;
    qDeleteAll(button_widgets_);
    button_widgets_.clear();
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
    lower();
    place_buttons();
}

void WindowEx::place_buttons() {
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
    return false;
}

void WindowEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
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
    const int buttons_width = static_cast<int>(button_widgets_.size()) * kButtonWidth;
    painter.drawText(QRect(title_left_, 0, width() - title_left_ - buttons_width, kButtonHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, shown_title());
}

// A press on the caption bar only arms a drag. It becomes one once the pointer has moved
// the start-drag distance with the button held; a press that moves less before its
// release is a click, so a hand's jiggle moves nothing.
void WindowEx::mousePressEvent(QMouseEvent* event) {
    drag_ = Drag::none;
    if (event->button() != Qt::LeftButton || event->position().y() >= caption_height_)
        return;
    drag_ = Drag::pressed;
    press_global_ = event->globalPosition();
    press_window_place_ = window()->frameGeometry().topLeft();
}

void WindowEx::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::none || drag_ == Drag::by_window_system)
        return;
    // A move without the button is past a release this frame never got.
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        drag_ = Drag::none;
        return;
    }
    const QPointF moved = event->globalPosition() - press_global_;
    if (drag_ == Drag::pressed) {
        if (moved.toPoint().manhattanLength() < QApplication::startDragDistance())
            return;
        start_drag();
        if (drag_ == Drag::by_window_system)
            return;
    }
    // The grabbed point stays under the pointer: the window moves by what the pointer has
    // moved since the press, the motions before the drag started included.
    window()->move(press_window_place_ + moved.toPoint());
}

// The window system takes the move from the press, so it keeps the grabbed point under
// the pointer too, and follows the pointer until the release.
void WindowEx::start_drag() {
    drag_ = hand_move_to_window_system(*window()) ? Drag::by_window_system : Drag::by_frame;
}

void WindowEx::mouseReleaseEvent(QMouseEvent*) {
    drag_ = Drag::none;
}

}  // namespace pelvaro::kit
