// Starts Pelvaro as a user would, with its site on a loopback server and the welcome box
// closed by the harness, and prints "shown <peak resident KiB>" once the main window is
// shown in its working state. bench/start_bench.py times it against a minimal Qt program.

#include <QTimer>
#include <cstdio>

#include "browser/main_window.h"
#include "browser/program_entry.h"
#include "kit/application.h"
#include "kit/runtime.h"
#include "kit/toolbar_ex.h"
#include "peak_memory.h"
#include "support/loopback_page_server.h"
#include "support/modal_box_closer.h"

#include "browser/site_rules.h"

int main(int argc, char** argv) {
    using namespace pelvaro;
    kit::Application app(argc, argv);
    testing::LoopbackPageServer server;
    set_site_root_for_testing(Text(server.root()));
    testing::ModalBoxCloser closer;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&watch] {
        kit::FormWindow* window = main_window();
        if (!window || !window->isVisible() ||
            main_control<kit::ToolbarEx>(main_controls::kToolbar)->button_count() != 2) {
            return;
        }
        watch.stop();
        QCoreApplication::processEvents();  // the first paint
        std::printf("shown %ld\n", peak_resident_kib());
        std::fflush(stdout);
        window->close();
    });
    watch.start();
    return kit::run_program(&program_entry);
}
