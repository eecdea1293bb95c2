#pragma once

#include "kit/runtime.h"

namespace pelvaro {

// The program's windows, by the ids their layouts are registered under.
inline constexpr kit::WindowId kMainWindowId = 1;
inline constexpr kit::WindowId kNoticeWindowId = 2;
inline constexpr kit::WindowId kAboutWindowId = 3;

}  // namespace pelvaro
