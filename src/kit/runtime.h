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

// Loads window `id`: builds it from its layout, binds it, places it (centred on the
// screen at its stored size when the layout says so), runs its created handler and
// shows it when the layout stores it visible. A window that is loaded already is not
// built again: it is restored when minimised and brought forward, and its created
// handler does not run again. Throws std::runtime_error for an unknown id or a layout
// that cannot be built.
FormWindow* load_window(WindowId id);
// The loaded window of that id, or null.
FormWindow* loaded_window(WindowId id);
// Destroys every loaded window (the program's end).
void destroy_loaded_windows();

// Runs the message loop until end_program; returns its exit code.
int run_message_loop();
// Dispatches the events waiting for the calling thread. On a thread without a Qt event
// loop (a worker) it does nothing. Callable from any thread.
void process_pending_events();

// Registers a routine to run when the program ends. Routines run once each, the one
// registered last first, so a routine registered later can stop what an earlier one
// would free.
void add_exit_routine(std::function<void()> routine);
// Runs the registered routines that have not run yet.
void run_exit_routines();
// Ends the program with `exit_code`: runs the exit routines, then makes the message loop
// return (at once if it has not started yet). Later calls change nothing.
void end_program(int exit_code);
// The code end_program was called with, if it was.
std::optional<int> requested_exit_code();
// Forgets an end_program call, for tests that end the program more than once.
void reset_ending_for_testing();

// Shows a modal message box with an OK button and returns once the user has closed it.
int message_box(const Text& text, const std::optional<Text>& title = std::nullopt);

// Reports a fatal error in a message box where one can be shown (on the UI thread,
// otherwise on standard error) and ends the process with exit code -1 (255) at once,
// without the exit routines. Callable from any thread.
[[noreturn]] void fatal_error(const QString& message);

}  // namespace pelvaro::kit
