#include "browser/program_entry.h"
#include "kit/application.h"
#include "kit/teardown_deadline.h"
#include "web/http_control.h"

// Builds the application and runs the program entry; everything else lives in the
// libraries. Process-wide set-up of the HTTP layer, when it needs one, belongs here,
// before the program entry. The deadline outlives the application object, whose teardown
// it bounds once the program has ended.
int main(int argc, char** argv) {
    pelvaro::http_global_init();
    pelvaro::kit::TeardownDeadline deadline;
    pelvaro::kit::Application app(argc, argv);
    const int exit_code = pelvaro::kit::run_program(&pelvaro::program_entry);
    deadline.arm(exit_code);
    return exit_code;
}
