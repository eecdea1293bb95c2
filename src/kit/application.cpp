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

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    std::set_terminate(&on_terminate);
    start_up();
}

bool Application::notify(QObject* receiver, QEvent* event) {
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
    // A message loop that ended by itself ends the program as end_program would: the exit
    // routines run (once) before the windows go.
    run_exit_routines();
    destroy_loaded_windows();
    return requested_exit_code().value_or(result);
}

}  // namespace pelvaro::kit
