#pragma once

#include <QString>

#include "kit/caption_drag.h"
#include "kit/control_ex.h"
#include "web/text.h"

class QToolButton;

namespace pelvaro::kit {

// The window's skin. Placed anywhere on a window, it covers the whole window under the
// other controls: it paints the background and a caption bar with the title, and holds
// the caption controls the layout names in `buttons` ("menu", "minimise", "close",
// separated by commas). The menu control raises frame_event with the value 1; the
// minimise control minimises the window; the close control sends the window a close
// request. Dragging the caption bar moves the window (caption_drag.h): where the program
// places its windows the frame moves it once the pointer has moved the start-drag
// distance with the button held; where only the window system places windows (Wayland)
// the move is handed to it at the press, while the button is still held.
class WindowEx : public ControlEx {
    Q_OBJECT
    Q_PROPERTY(QString title READ title_string WRITE set_title_string)
    Q_PROPERTY(QString buttons READ buttons WRITE set_buttons)
    Q_PROPERTY(QString background READ background WRITE set_background)
    Q_PROPERTY(int captionHeight READ caption_height WRITE set_caption_height)
    Q_PROPERTY(int titleLeft READ title_left WRITE set_title_left)

public:
    explicit WindowEx(QWidget* parent = nullptr);

    // The title shown in the caption bar; when empty, the window's caption is shown.
    Text title() const;
    void set_title(const Text& title);
    QString title_string() const { return title_; }
    void set_title_string(const QString& title);
    QString shown_title() const;

    QString buttons() const { return buttons_; }
    void set_buttons(const QString& buttons);
    QString background() const { return background_path_; }
    void set_background(const QString& path);
    int caption_height() const { return caption_height_; }
    void set_caption_height(int height);
    int title_left() const { return title_left_; }
    void set_title_left(int left);

    // The caption control named "menu", "minimise" or "close"; null when not shown.
    QToolButton* caption_button(const QString& name) const;
    // Covers the whole window again, under every other control; the kit calls it once
    // the layout has placed the frame.
    void cover_window();

signals:
    void frame_event(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place_buttons();

    QString title_;
    QString buttons_;
    QString background_path_;
    QImage background_;
    int caption_height_ = 32;
    int title_left_ = 12;
    QList<QToolButton*> button_widgets_;
    CaptionDrag drag_{*this};
};

}  // namespace pelvaro::kit
