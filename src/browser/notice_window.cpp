#include "browser/notice_window.h"

#include "browser/browse_state.h"
#include "browser/window_ids.h"
#include "kit/button_ex.h"
#include "kit/find_control.h"
#include "kit/label_ex.h"
#include "kit/runtime.h"
#include "kit/ui_post.h"
#include "kit/window_ex.h"
#include "web/codepage.h"
#include "web/text_extract.h"

namespace pelvaro {
namespace {

constexpr int kBaseHeight = 145;
constexpr int kStepHeight = 15;
constexpr int kBytesPerStep = 50;
constexpr int kButtonFromBottom = 50;
// The label reaches far below the window's edge, which cuts its text.
constexpr int kLabelHeight = 99999;

const Text& default_title() {
    static const Text title = utf8_to_local("信息框");
    return title;
}

template <typename T>
T* notice_control(const char* name) {
    return kit::find_control<T>(notice_window(), name);
}

void show_notice_on_ui_thread(const Text& title, const Text& text) {
    BrowseState& state = browse_state();
    state.notice_title = title;
    state.notice_text = text;
    notice_window_created();
    // Fitting the height lets input through; a close request handled there ends the
    // program, and then no notice comes up.
    if (kit::program_ending())
        return;
    if (kit::FormWindow* window = notice_window())
        window->set_visible(true);
}

}  // namespace

kit::FormWindow* notice_window() {
    return kit::loaded_window(kNoticeWindowId);
}

int notice_height(const Text& text) {
    const int length = text.length();
    int height = kBaseHeight;
    // Length rule: one step for each full 50 bytes.
    const int steps = static_cast<int>(static_cast<double>(length) / kBytesPerStep + 5);
    for (int i = 1; i <= steps; ++i) {
        if (length - kBytesPerStep * i >= -1e-7)
            height = kBaseHeight + kStepHeight * i;
    }
    // Line-break rule: when the text holds CR LF pairs, their count alone decides.
    static const Text line_break("\r\n");
    const int breaks = count_occurrences(text, line_break);
    if (breaks > 0)
        height = kBaseHeight + kStepHeight * breaks;
    return height;
}

void show_notice(const Text& title, const Text& text) {
    if (kit::on_ui_thread()) {
        show_notice_on_ui_thread(title, text);
        return;
    }
    // One closure carries both texts, so the window never mixes two calls.
    kit::post_to_ui([title, text] { show_notice_on_ui_thread(title, text); });
}

void notice_window_created() {
    const BrowseState& state = browse_state();
    if (auto* frame = notice_control<kit::WindowEx>(notice_controls::kFrame)) {
        frame->set_title(state.notice_title.empty() ? default_title() : state.notice_title);
    }
    if (auto* label = notice_control<kit::LabelEx>(notice_controls::kLabel)) {
        label->set_caption(state.notice_text);
    }
    fit_notice_height();
}

void fit_notice_height() {
    // Counting the line breaks lets input through, and a notice shown meanwhile (a second
    // copy click, say) replaces the text and fits the window to it: the count works on a
    // copy, and a height counted for a text no longer shown is not applied.
    const Text text = browse_state().notice_text;
    const int height = notice_height(text);
    kit::FormWindow* window = notice_window();
    if (!window || browse_state().notice_text != text)
        return;
    // Setting the height raises the resized event only when it changes; the controls
    // are placed for the final height either way.
    if (window->height() == height) {
        notice_window_resized();
    } else {
        window->set_height(height);
    }
}

void notice_window_resized() {
    kit::FormWindow* window = notice_window();
    if (!window)
        return;
    if (auto* button = notice_control<kit::ButtonEx>(notice_controls::kOkButton)) {
        button->set_top(window->height() - kButtonFromBottom);
    }
    if (auto* label = notice_control<kit::LabelEx>(notice_controls::kLabel)) {
        label->set_height(kLabelHeight);
    }
    window->centre_on_screen();
}

void notice_ok_click() {
    if (kit::FormWindow* window = notice_window())
        window->set_visible(false);
}

bool notice_window_closing() {
    notice_ok_click();
    return false;
}

}  // namespace pelvaro
