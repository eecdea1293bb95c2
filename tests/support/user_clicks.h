#pragma once

// A user's clicks on the program's controls in GoogleTest tests: each arrives at the
// control's top-level window at a point, and a click that the window's hit test gives to
// another widget (the control covered or hidden there) still lands where it lands, as it
// would for the user, and fails the test naming the widget it landed on.

#include <gtest/gtest.h>

#include <QString>

#include "support/control_points.h"

namespace pelvaro::testing {

// "class name" and, when it has one, "object name" of `widget`.
inline std::string describe_widget(const QWidget* widget) {
    if (!widget)
        return "nothing";
    std::string text = widget->metaObject()->className();
    if (!widget->objectName().isEmpty())
        text += " " + widget->objectName().toStdString();
    return text;
}

// Whether a click at `point` of `control`'s top-level window reaches `control`; the
// failure names what the window's hit test finds there instead.
inline ::testing::AssertionResult reaches(QWidget& control, QPoint point) {
    QWidget& window = *control.window();
    if (click_reaches(window, point, control))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "a click at (" << point.x() << ", " << point.y() << ") of "
           << describe_widget(&window) << " meant for " << describe_widget(&control)
           << (control.isVisibleTo(&window) ? "" : " (hidden)") << " lands on "
           << describe_widget(widget_at(window, point));
}

// Clicks `point` of `control`'s top-level window, as a user's click on `control` arrives.
inline void user_click(QWidget& control, QPoint point) {
    EXPECT_TRUE(reaches(control, point));
    click_window_at(*control.window(), point);
}

// Clicks the centre of `control`.
inline void user_click(QWidget& control) {
    user_click(control, window_point(control));
}

inline void user_click_toolbar_button(kit::ToolbarEx& toolbar, int button) {
    user_click(toolbar, toolbar_button_point(toolbar, button));
}

inline void user_click_list_item(kit::ListboxEx& list, int index) {
    user_click(list, list_item_point(list, index));
}

inline void user_click_cell(kit::SuperlistboxEx& report, int row, int column) {
    user_click(report, cell_point(report, row, column));
}

// Clicks the frame's caption control "menu", "minimise" or "close".
inline void user_click_caption(const kit::WindowEx& frame, const char* name) {
    QToolButton* control = caption_control(frame, name);
    ASSERT_NE(control, nullptr) << "no caption control " << name;
    user_click(*control);
}

// Chooses the shown popup menu's item with `text` by a click on it.
inline void user_choose_menu_item(QMenu& menu, const QString& text) {
    ASSERT_TRUE(menu.isVisible()) << "the menu is not shown";
    QAction* action = menu_item(menu, text);
    ASSERT_NE(action, nullptr) << "no menu item " << text.toStdString();
    click_window_at(menu, menu_item_point(menu, action));
}

}  // namespace pelvaro::testing
