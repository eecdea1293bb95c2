/*
 * Starts the program in a fixed order and tears its process-wide objects down at exit; every
 * function here works through the shared browse state or the runtime.
 */
#include "browser/program_entry.h"

#include "browser/browse_state.h"
#include "browser/window_ids.h"
#include "kit/groupphoto_ex.h"
#include "kit/menu_ex.h"
#include "kit/runtime.h"
#include "web/regex_matcher.h"

namespace pelvaro {

int program_entry() {
    start_program();
    kit::run_message_loop();
    return 0;
}

void start_program() {
    register_program_windows();
    init_globals();
    // Registered after init_globals, so the clean-up can run only once the objects exist.
    kit::add_exit_routine(&free_globals);
    // Loaded last, so the layouts and the process-wide objects already exist before any of its
    // events run.
    kit::load_window(kMainWindowId);
}

void init_globals() {
    BrowseState& state = browse_state();
    state.popup_menu = std::make_unique<kit::MenuEx>();
    state.shared_matcher = std::make_unique<RegexMatcher>();
    state.image_group = std::make_unique<kit::GroupphotoEx>();
}

void free_globals() {
    BrowseState& state = browse_state();
    state.folder_prefix.set(Text());
    state.notice_title.clear();
    state.notice_text.clear();
    state.popup_menu.reset();
    state.chat_account.clear();
    state.encoded_account.clear();
    state.shared_matcher.reset();
    state.image_group.reset();
}

void main_window_destroying() {
    kit::end_program(0);
}

void pump_pending_input() {
    kit::process_pending_events();
}

}  // namespace pelvaro
