#pragma once

#include <QWidget>

namespace pelvaro::kit {

// Common ground of the kit's controls: the control's own visible and disabled states
// (apart from the window's) and its place in the window's client area.
//
// A control disabled by its own state takes no mouse input and is drawn greyed.
class ControlEx : public QWidget {
    Q_OBJECT

public:
    explicit ControlEx(QWidget* parent = nullptr);

    bool visible() const { return !isHidden(); }
    void set_visible(bool visible) { setVisible(visible); }
    bool disabled() const { return testAttribute(Qt::WA_ForceDisabled); }
    void set_disabled(bool disabled) { setEnabled(!disabled); }

    int left() const { return x(); }
    int top() const { return y(); }
    void set_left(int left) { move(left, y()); }
    void set_top(int top) { move(x(), top); }
    void set_width(int width) { resize(width, height()); }
    void set_height(int height) { resize(width(), height); }
};

}  // namespace pelvaro::kit
