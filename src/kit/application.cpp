#include "kit/application.h"

#include <exception>
#include <stdexcept>

#include "kit/runtime.h"

namespace pelvaro::kit {
namespace {

QString describe(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

[[noreturn]] void on_terminate() {
    fatal_error(describe(std::current_exception()));
}

// What the user's hand sends a window: clicks, keys, the wheel, close requests.
bool is_user_input(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Close:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    std::set_terminate(&on_terminate);
    start_up();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Once the program is ending, no handler may act on what the user does: a click or a
    // close request still queued, or handled inside a handler's pump, goes nowhere.
    if (program_ending() && event->spontaneous() && receiver->isWidgetType() &&
        is_user_input(*event)) {
        return true;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        fatal_error(describe(std::current_exception()));
    }
}

int run_program(int (*entry)()) {
    int result = 0;
    try {
        result = entry();
    } catch (...) {
        fatal_error(describe(std::current_exception()));
    }
    // Whether end_program ended the loop or it ended by itself, the exit routines run
    // (once) before the windows go, outside every handler.
    finish_program();
    return requested_exit_code().value_or(result);
}

}  // namespace pelvaro::kit
