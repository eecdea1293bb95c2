#pragma once

#include "kit/form_window.h"
#include "web/text.h"

namespace pelvaro {

// Layout names of the notice window's controls.
namespace notice_controls {
inline constexpr const char* kOkButton = "按钮EX1";
inline constexpr const char* kLabel = "标签EX1";
inline constexpr const char* kFrame = "窗口EX1";
}  // namespace notice_controls

// The notice window while it is loaded, else null.
kit::FormWindow* notice_window();

// Shows a notice with a title and a text, sized to the text. Callable from any thread:
// from a worker the title and text travel to the UI thread together, so the window
// always shows one call's title and text.
void show_notice(const Text& title, const Text& text);

// The notice window's created event; show_notice runs it too.
void notice_window_created();
// Sets the notice window's height from notice_text.
void fit_notice_height();
// The notice window's size-changed event: places the OK button, stretches the label,
// centres the window.
void notice_window_resized();
void notice_ok_click();
// The notice window's close request: hides the window and refuses the close.
bool notice_window_closing();

// The window height the height rule gives for a notice text: 145, plus 15 for each CR LF
// pair when the text holds one, else 15 for each full 50 bytes.
int notice_height(const Text& text);

}  // namespace pelvaro
