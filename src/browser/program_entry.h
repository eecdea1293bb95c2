#pragma once

namespace pelvaro {

// The program's start: finishes the runtime's start-up (the window layouts), creates the
// process-wide objects, registers the clean-up, loads the main window and runs the
// message loop. Returns 0 when the message loop ends by itself.
int program_entry();

// Everything program_entry does before it runs the message loop: the layouts, the
// process-wide objects, the clean-up registered, the main window loaded.
void start_program();

// Makes the three windows' layouts (and the program's pictures) available by window id,
// with their event bindings.
void register_program_windows();

// Creates popup_menu, shared_matcher and image_group, in that order.
void init_globals();

// The clean-up run at exit: frees the texts and destroys the popup menu, the shared
// matcher and the image group.
void free_globals();

// The main window's destroy event: ends the program with exit code 0.
void main_window_destroying();

// Lets the input that waits for the calling thread through during a long loop; on a
// worker thread it does nothing.
void pump_pending_input();

}  // namespace pelvaro
