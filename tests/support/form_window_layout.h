#pragma once

// A layout of the kit's windows for tests that need windows of their own: a 360x150
// window at (50, 50) holding `widgets` (the layout's inner <widget> elements); one that
// stays on top has no taskbar button, as the program's notice.

#include <QByteArray>

namespace pelvaro::testing {

inline QByteArray form_window_layout(bool stay_on_top, const QByteArray& widgets = {}) {
    const QByteArray on_top = stay_on_top ? "true" : "false";
    const QByteArray in_taskbar = stay_on_top ? "false" : "true";
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <widget class="FormWindow" name="窗口">
  <property name="geometry"><rect><x>50</x><y>50</y><width>360</width><height>150</height></rect></property>
  <property name="stayOnTop"><bool>)") +
           on_top + R"(</bool></property>
  <property name="inTaskbar"><bool>)" +
           in_taskbar + R"(</bool></property>
)" + widgets +
           R"( </widget>
</ui>
)";
}

}  // namespace pelvaro::testing
