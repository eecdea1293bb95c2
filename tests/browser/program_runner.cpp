// A test-only program: runs the real program entry with the site on a loopback server,
// closes the welcome box, and once the main window is in its working state either
// clicks its close control ("close") or throws from an event handler ("fatal"). An
// exit routine registered before the program's own runs after them and reports what
// the clean-up left on standard output.

#include <QTimer>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "browser/browse_state.h"
#include "browser/main_window.h"
#include "browser/program_entry.h"
#include "kit/application.h"
#include "kit/runtime.h"
#include "kit/toolbar_ex.h"
#include "kit/window_ex.h"
#include "site_seam.h"
#include "support/control_points.h"
#include "support/loopback_page_server.h"
#include "support/modal_box_closer.h"

namespace {

using namespace pelvaro;

bool in_working_state() {
    kit::FormWindow* window = main_window();
    return window && window->isVisible() &&
           main_control<kit::ToolbarEx>(main_controls::kToolbar)->button_count() == 2;
}

void report_clean_up() {
    const BrowseState& state = browse_state();
    std::printf("clean-up ran: popup_menu=%s shared_matcher=%s image_group=%s\n",
                state.popup_menu ? "kept" : "freed", state.shared_matcher ? "kept" : "freed",
                state.image_group ? "kept" : "freed");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool fatal = argc > 1 && std::strcmp(argv[1], "fatal") == 0;
    kit::Application app(argc, argv);
    pelvaro::testing::LoopbackPageServer server;
    pelvaro::testing::point_site_at(server.root());
    pelvaro::testing::ModalBoxCloser closer;
    kit::add_exit_routine(&report_clean_up);

    QTimer act;
    act.setInterval(10);
    QObject::connect(&act, &QTimer::timeout, &act, [&act, fatal] {
        if (!in_working_state())
            return;
        act.stop();
        if (fatal)
            throw std::runtime_error("deliberate fault in a handler");
        const auto* frame = main_control<kit::WindowEx>(main_controls::kFrame);
        testing::click_window_at(*main_window(),
                                 testing::window_point(*testing::caption_control(*frame, "close")));
    });
    act.start();
    return kit::run_program(&program_entry);
}
