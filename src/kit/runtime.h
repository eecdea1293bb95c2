#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "web/text.h"

namespace pelvaro::kit {

class FormWindow;

// The application runtime: window layouts by id, the message loop, pending events,
// routines run at exit, ending the program with an exit code, the modal message box
// and fatal errors. Everything here runs on the UI thread unless it says otherwise.

using WindowId = int;
// Binds a freshly built window's events to their handlers (control signals, the created
// and close-request handlers). It runs after the window is built and before its created
// handler.
using WindowBinder = std::function<void(FormWindow& window)>;

// Finishes the runtime's start-up: the working directory becomes the program's folder,
// the calling thread is the UI thread, the web library's pump hook processes pending
// events, and only end_program ends the message loop.
void start_up();

// Makes a layout available by window id: a file or resource path, or the layout itself.
void register_layout(WindowId id, const QString& path, WindowBinder bind = {});
void register_layout_data(WindowId id, const QByteArray& ui, WindowBinder bind = {});

// Loads window `id`: builds it from its layout, binds it, places it (centred at its
// stored size when the layout says so, see window_placement.h), runs its created handler
// and shows it when the layout stores it visible, with the keyboard. A window that is
// loaded already is not built again: it is restored when minimised and brought forward,
// and its created handler does not run again. Throws std::runtime_error for an unknown id
// or a layout that cannot be built.
//
// A loaded window whose close request is granted is no longer loaded: it hides, raises
// its destroying event, and the next load of its id builds it anew. The object itself
// is deleted only where no handler can be on the stack: when the outermost message
// loop is about to wait for events, or at the program's end. A handler that lets
// pending events through may see its own window closed, but never deleted under it.
FormWindow* load_window(WindowId id);
// The loaded window of that id, or null.
FormWindow* loaded_window(WindowId id);
// Names the program's main window. The kit centres the other windows on the monitor that
// shows it, and windows that stay on top stand above it while it is shown.
void set_main_window_id(WindowId id);
// The main window when it is loaded, else null.
FormWindow* program_main_window();
// Deletes every window, the loaded ones and the closed ones not deleted yet (the
// program's end; call it outside any handler).
void destroy_loaded_windows();

// Runs the message loop until end_program; returns its exit code.
int run_message_loop();
// Dispatches the events waiting for the calling thread. On a thread without a Qt event
// loop (a worker) it does nothing. Callable from any thread. Any event can be handled
// inside it, a click on any control or a close request included: a caller must not
// hold across it anything such a handler may change.
void process_pending_events();
// Whether the calling thread is inside process_pending_events.
bool inside_pending_events();

// Registers a routine to run when the program ends. Routines run once each, the one
// registered last first, so a routine registered later can stop what an earlier one
// would free.
void add_exit_routine(std::function<void()> routine);
// Runs the registered routines that have not run yet.
void run_exit_routines();
// Ends the program with `exit_code`: makes the message loop return (at once if it has
// not started yet). From then on the program is ending: the user's input to every
// window is dropped, work posted to the UI thread is dropped, and the handlers that are
// still on the stack only unwind. The exit routines run once the outermost message loop
// has returned (finish_program), never inside a handler. Later calls change nothing.
void end_program(int exit_code);
// The code end_program was called with, if it was.
std::optional<int> requested_exit_code();
// Whether end_program has been called. Callable from any thread.
bool program_ending();
// The program's last steps, once the message loop has returned: the exit routines that
// have not run yet, then every window deleted.
void finish_program();
// Forgets an end_program call, for tests that end the program more than once.
void reset_ending_for_testing();

// Shows a modal message box with an OK button and returns once the user has closed it.
int message_box(const Text& text, const std::optional<Text>& title = std::nullopt);

// Reports a fatal error in a message box where one can be shown (on the UI thread,
// otherwise on standard error) and ends the process with exit code -1 (255) at once,
// without the exit routines. Callable from any thread.
[[noreturn]] void fatal_error(const QString& message);

}  // namespace pelvaro::kit
