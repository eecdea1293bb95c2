#pragma once

#include <QApplication>

namespace pelvaro::kit {

// The program's application object. It finishes the runtime's start-up, turns an
// exception that escapes an event handler, or a thread, into a fatal error, and drops
// the user's input to every window once the program is ending.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs the program entry and returns the process's exit code: the one end_program was
// called with, otherwise the entry's result. An exception that escapes the entry is a
// fatal error. Before it returns, the exit routines that have not run yet run, and the
// loaded windows are destroyed.
int run_program(int (*entry)());

}  // namespace pelvaro::kit
