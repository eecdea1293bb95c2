#pragma once

#include <QString>
#include <QWidget>

namespace pelvaro::kit {

// The control of `window` whose layout name is `utf8_name` (e.g. "上一页"), searched
// among all its descendants; null when there is none of that class.
template <typename T>
T* find_control(const QWidget* window, const char* utf8_name) {
    if (!window)
        return nullptr;
    return window->findChild<T*>(QString::fromUtf8(utf8_name));
}

}  // namespace pelvaro::kit
