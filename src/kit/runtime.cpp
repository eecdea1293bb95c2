/*
 * Keeps a registry of window layouts by id, builds each window on demand through one shared
 * loader, and records the program's end. A window whose close is granted leaves the registry for a
 * deletion list, which is emptied only when the outermost loop is about to block or when
 * finish_program runs. end_program stores the exit code once and quits the running loop;
 * run_message_loop, load_window and message_box consult that record. A depth counter marks nested
 * processEvents calls so that deletion waits until they unwind.
 */
#include "kit/runtime.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

#include "kit/form_window.h"
#include "kit/layout_loader.h"
#include "kit/modal_box.h"
#include "kit/qt_text.h"
#include "kit/ui_post.h"
#include "web/pump.h"

namespace pelvaro::kit {
namespace {

// One registry entry: the layout source (the data wins over the path when not empty), its binder,
// and a guarded pointer that becomes null when the loaded window is deleted.
struct Layout {
    QString path;
    QByteArray data;
    WindowBinder bind;
    QPointer<FormWindow> window;
};

std::map<WindowId, Layout>& layouts() {
    static std::map<WindowId, Layout> registered;
    return registered;
}

std::vector<std::function<void()>>& exit_routines() {
    static std::vector<std::function<void()>> routines;
    return routines;
}

std::optional<WindowId> main_window_id;
std::optional<int> ending_code;
// Set with ending_code; workers read it (posts to the UI thread stop once it is set).
std::atomic<bool> ending{false};
// Points at the loop run_message_loop is running, else null; end_program exits it through this
// pointer.
QEventLoop* main_loop = nullptr;
// How deep the UI thread is inside process_pending_events.
int pending_events_depth = 0;

// Windows whose close was granted, waiting to be deleted where no handler runs.
std::vector<QPointer<FormWindow>>& closed_windows() {
    static std::vector<QPointer<FormWindow>> windows;
    return windows;
}

// One loader serves every window; the application object owns it.
LayoutLoader& shared_loader() {
    static LayoutLoader* loader = make_layout_loader(QCoreApplication::instance());
    return *loader;
}

void pump_hook() {
    process_pending_events();
}

// The closed windows go while the outermost message loop is about to wait: nothing of
// the program's is on the stack then, and no nested pump or modal loop runs.
void delete_closed_windows() {
    // Swapped out first so the list is empty while the deletions run; a QPointer whose window is
    // already gone holds null, and deleting null does nothing.
    std::vector<QPointer<FormWindow>> windows;
    windows.swap(closed_windows());
    for (const QPointer<FormWindow>& window : windows)
        delete window.data();
}

void on_about_to_wait() {
    // loopLevel 1 means that only run_message_loop's loop is running, since a modal box or a
    // nested exec raises it; pending_events_depth covers nested processEvents calls, which do not.
    const bool outermost =
        main_loop && QThread::currentThread()->loopLevel() == 1 && pending_events_depth == 0;
    if (outermost && !closed_windows().empty())
        delete_closed_windows();
}

// A granted close: the window stops being loaded, and is deleted later.
void retire_window(WindowId id, FormWindow* window) {
    Layout& layout = layouts()[id];
    // Clears the entry only while it still names this window, so a newer window built for the same
    // id stays loaded.
    if (layout.window == window)
        layout.window.clear();
    closed_windows().emplace_back(window);
    window->announce_destroying();
}

}  // namespace

void start_up() {
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Closing the last window does not quit; only end_program ends the loop.
        app->setQuitOnLastWindowClosed(false);
    }
    set_pump_hook(&pump_hook);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         QCoreApplication::instance(), &on_about_to_wait);
    }
}

void register_layout(WindowId id, const QString& path, WindowBinder bind) {
    Layout& layout = layouts()[id];
    layout.path = path;
    layout.data.clear();
    layout.bind = std::move(bind);
}

void register_layout_data(WindowId id, const QByteArray& ui, WindowBinder bind) {
    Layout& layout = layouts()[id];
    layout.path.clear();
    layout.data = ui;
    layout.bind = std::move(bind);
}

FormWindow* load_window(WindowId id) {
    const auto found = layouts().find(id);
    if (found == layouts().end()) {
        throw std::runtime_error("no layout for window id " + std::to_string(id));
    }
    Layout& layout = found->second;
    if (layout.window) {
        layout.window->bring_forward();
        return layout.window;
    }
    QPointer<FormWindow> window =
        shared_loader().build(layout.data.isEmpty() ? read_layout(layout.path) : layout.data);
    window->set_window_id(id);
    window->apply_stored_attributes();
    // The raw pointer is captured for retire_window, and using the window as the context object
    // drops the connection when the window is deleted.
    QObject::connect(window, &FormWindow::close_granted, window,
                     [id, raw = window.data()] { retire_window(id, raw); });
    // Recorded before the binder and the created handler run, so that loaded_window, or a second
    // load_window inside them, finds this window instead of building another.
    layout.window = window;
    if (layout.bind)
        layout.bind(*window);
    if (window->centred())
        window->centre_on_screen();
    window->run_created_handler();
    // The created handler may have closed the window.
    if (window && window->visible_at_load() && !requested_exit_code())
        window->show();
    return window;
}

FormWindow* loaded_window(WindowId id) {
    const auto found = layouts().find(id);
    return found == layouts().end() ? nullptr : found->second.window.data();
}

void set_main_window_id(WindowId id) {
    main_window_id = id;
}

FormWindow* program_main_window() {
    return main_window_id ? loaded_window(*main_window_id) : nullptr;
}

void destroy_loaded_windows() {
    for (auto& [id, layout] : layouts()) {
        delete layout.window.data();
    }
    delete_closed_windows();
}

int run_message_loop() {
    // end_program was called before any loop started, so its code is returned without running a
    // loop.
    if (ending_code)
        return *ending_code;
    QEventLoop loop;
    main_loop = &loop;
    const int code = loop.exec();
    main_loop = nullptr;
    return code;
}

void process_pending_events() {
    if (!on_ui_thread())
        return;
    // Counted so that on_about_to_wait deletes no closed window while this nested dispatch is on
    // the stack.
    ++pending_events_depth;
    QCoreApplication::processEvents();
    --pending_events_depth;
}

bool inside_pending_events() {
    return on_ui_thread() && pending_events_depth > 0;
}

void add_exit_routine(std::function<void()> routine) {
    exit_routines().push_back(std::move(routine));
}

void run_exit_routines() {
    auto& routines = exit_routines();
    // Each routine is taken off the list before it runs, so it runs once even if it
    // ends the program again.
    while (!routines.empty()) {
        // Taken from the back, so the routine registered last runs first; a routine added while
        // these run is picked up by this same loop.
        std::function<void()> routine = std::move(routines.back());
        routines.pop_back();
        if (routine)
            routine();
    }
}

void end_program(int exit_code) {
    // Only the first call counts; the codes of later calls are ignored.
    if (ending_code)
        return;
    ending_code = exit_code;
    ending = true;
    // Without a running loop, the next run_message_loop returns this code at once.
    if (main_loop)
        main_loop->exit(exit_code);
}

std::optional<int> requested_exit_code() {
    return ending_code;
}

bool program_ending() {
    return ending.load();
}

void finish_program() {
    run_exit_routines();
    destroy_loaded_windows();
}

void reset_ending_for_testing() {
    ending_code.reset();
    ending = false;
}

int message_box(const Text& text, const std::optional<Text>& title) {
    // Once the program is ending, no box is shown and OK is returned as if the user had closed it.
    if (program_ending())
        return QMessageBox::Ok;
    return run_modal_box(QMessageBox::Information,
                         title ? to_qstring(*title) : QStringLiteral("提示"), to_qstring(text));
}

void fatal_error(const QString& message) {
    // Only the first fatal error may show a box; one raised while that box is open, or from
    // another thread, only writes to standard error.
    static std::atomic<bool> reporting{false};
    std::fprintf(stderr, "pelvaro: fatal error: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    const bool can_show = !reporting.exchange(true) && on_ui_thread() &&
                          qobject_cast<QApplication*>(QCoreApplication::instance());
    if (can_show) {
        run_modal_box(QMessageBox::Critical, QStringLiteral("Pelvaro"), message);
    }
    // _Exit skips destructors and atexit handlers, so the C streams are flushed by hand first.
    std::fflush(nullptr);
    std::_Exit(255);  // -1 as the process status byte
}

}  // namespace pelvaro::kit
