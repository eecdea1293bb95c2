#pragma once

#include "kit/find_control.h"
#include "kit/form_window.h"
#include "web/text.h"

namespace pelvaro {

// Layout names of the main window's controls.
namespace main_controls {
inline constexpr const char* kCornerPicture = "图片框EX3";
inline constexpr const char* kBannerPicture = "图片幻片灯";
inline constexpr const char* kIconList = "图标列表框EX1";
inline constexpr const char* kDividerPicture = "图片框EX2";
inline constexpr const char* kLoadingPicture = "图片框EX1";
inline constexpr const char* kProgressBar = "进度条EX1";
inline constexpr const char* kPrevPageLabel = "上一页";
inline constexpr const char* kPageLabel = "标签EX5";
inline constexpr const char* kNextPageLabel = "下一页";
inline constexpr const char* kChatBrowser = "超文本浏览框1";
inline constexpr const char* kToolbar = "工具条_大图标";
inline constexpr const char* kCaptionLabel = "标签EX2";
inline constexpr const char* kReportList = "超级列表框EX1";
inline constexpr const char* kFolderList = "列表框EX1";
inline constexpr const char* kFrame = "窗口EX1";
}  // namespace main_controls

// The main window while it is loaded, else null.
kit::FormWindow* main_window();

// A control of the main window by its layout name; null when the window is not loaded.
template <typename T>
T* main_control(const char* utf8_name) {
    return kit::find_control<T>(main_window(), utf8_name);
}

// The handler of the main window's created event: the rest of the program's start-up.
void main_window_created();

// The texts and constants the set-up uses.
const Text& main_caption();         // "Pelvaro"
const Text& welcome_text();         // the welcome box's text, six trailing spaces included
const Text& uploader_account();     // the uploader's account name, before URL encoding
const Text& author_chat_account();  // the author's chat account number

}  // namespace pelvaro
