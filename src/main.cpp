#include "browser/program_entry.h"
#include "kit/application.h"
#include "web/http_control.h"

// Builds the application and runs the program entry; everything else lives in the
// libraries. Process-wide set-up of the HTTP layer, when it needs one, belongs here,
// before the program entry.
int main(int argc, char** argv) {
    pelvaro::http_global_init();
    pelvaro::kit::Application app(argc, argv);
    return pelvaro::kit::run_program(&pelvaro::program_entry);
}
