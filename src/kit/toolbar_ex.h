#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include "kit/control_ex.h"
#include "web/text.h"

namespace pelvaro::kit {

// A toolbar of picture buttons laid out from the left. Buttons count from 1.
// A click on a button raises button_clicked with its index; the selection changes only
// when the program selects a button.
class ToolbarEx : public ControlEx {
    Q_OBJECT

public:
    explicit ToolbarEx(QWidget* parent = nullptr);

    // Appends a button with a face picture, a title drawn below the face when not empty,
    // and a width in pixels; returns its 1-based index.
    int add_button(const QImage& face, const Text& title, int width, bool flag = true);
    int button_count() const { return static_cast<int>(buttons_.size()); }
    // Selects button `index` and clears every other button's selection; an index that
    // names no button clears them all.
    void select_only(int index);
    bool is_selected(int index) const;
    // The first selected button, or 0 when none is selected.
    int selected_button() const;
    int button_width(int index) const;
    // The button's area in the toolbar; empty when there is no such button.
    QRect button_rect(int index) const;

signals:
    void button_clicked(int index);
    // The pointer moved onto another button (0: onto no button).
    void button_hovered(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Button {
        QImage face;
        QString title;
        int width = 0;
        bool flag = true;
        bool selected = false;
    };
    int button_at(const QPoint& at) const;

    QList<Button> buttons_;
    int hovered_ = 0;
};

}  // namespace pelvaro::kit
