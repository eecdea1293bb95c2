#pragma once

#include <QColor>

#include "kit/control_ex.h"
#include "web/text.h"

namespace pelvaro::kit {

// A text label. Its caption may hold line breaks; long lines wrap at the label's width.
// A click (press and release inside the label) raises clicked with the pointer's place.
class LabelEx : public ControlEx {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption_string WRITE set_caption_string)
    Q_PROPERTY(int textAlign READ text_align WRITE set_text_align)
    Q_PROPERTY(QColor textColour READ text_colour WRITE set_text_colour)
    Q_PROPERTY(int pointSize READ point_size WRITE set_point_size)

public:
    explicit LabelEx(QWidget* parent = nullptr);

    Text caption() const;
    void set_caption(const Text& caption);
    QString caption_string() const { return caption_; }
    void set_caption_string(const QString& caption);

    // Qt::Alignment flags as an integer (the layout stores them as a number).
    int text_align() const { return align_; }
    void set_text_align(int align);
    QColor text_colour() const { return colour_; }
    void set_text_colour(const QColor& colour);
    int point_size() const;
    void set_point_size(int size);

signals:
    void clicked(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    int align_ = Qt::AlignLeft | Qt::AlignVCenter;
    QColor colour_{0x33, 0x33, 0x33};
    bool pressed_ = false;
};

}  // namespace pelvaro::kit
