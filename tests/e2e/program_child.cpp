// The program as a user runs it, pointed at a site on 127.0.0.1, for the tests that need
// a process of its own:
//   pelvaro_program_child ROOT FOLDER
// closes the welcome box, clicks the toolbar's listing-view button and folder-list item
// FOLDER and, once the listing is loading and a line arrives on standard input, prints
// "closing" and clicks the main window's close control. Clicks arrive at the window at a
// point, as a user's do. The exit code is the program's.

#include <unistd.h>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "browser/listing_worker.h"
#include "browser/main_window.h"
#include "browser/program_entry.h"
#include "browser/site_rules.h"
#include "browser/views.h"
#include "kit/application.h"
#include "kit/listbox_ex.h"
#include "kit/picture_ex.h"
#include "kit/toolbar_ex.h"
#include "kit/window_ex.h"
#include "support/control_points.h"
#include "support/modal_box_closer.h"
#include "web/codepage.h"
#include "web/http_control.h"

namespace {

using namespace pelvaro;

// The start-up has finished once the welcome box is closed and the toolbar has its buttons.
bool in_working_state() {
    auto* toolbar = main_control<kit::ToolbarEx>(main_controls::kToolbar);
    return toolbar && toolbar->button_count() == 2;
}

bool listing_is_loading() {
    auto* loading = main_control<kit::PictureEx>(main_controls::kLoadingPicture);
    return listing_run_active() && loading && loading->visible();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pelvaro_program_child ROOT FOLDER\n");
        return 2;
    }
    http_global_init();
    kit::Application app(argc, argv);
    set_site_root_for_testing(utf8_to_local(argv[1]));
    const int folder = std::atoi(argv[2]);

    testing::ModalBoxCloser closer;
    // The test says when to close: once the site holds the listing's request.
    bool told_to_close = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        char line[64];
        told_to_close = ::read(STDIN_FILENO, line, sizeof line) >= 0;
        input.setEnabled(false);
    });
    QTimer steps;
    int step = 0;
    QObject::connect(&steps, &QTimer::timeout, &steps, [&] {
        if (!main_window() || !in_working_state())
            return;
        QWidget& window = *main_window();
        if (step == 0) {
            step = 1;
            auto* toolbar = main_control<kit::ToolbarEx>(main_controls::kToolbar);
            testing::click_window_at(window, testing::toolbar_button_point(*toolbar, kListingView));
            auto* folders = main_control<kit::ListboxEx>(main_controls::kFolderList);
            testing::click_window_at(window, testing::list_item_point(*folders, folder));
        } else if (step == 1 && told_to_close && listing_is_loading()) {
            step = 2;
            std::printf("closing\n");
            std::fflush(stdout);
            const auto* frame = main_control<kit::WindowEx>(main_controls::kFrame);
            testing::click_window_at(
                window, testing::window_point(*testing::caption_control(*frame, "close")));
        }
    });
    steps.start(10);
    return kit::run_program(&program_entry);
}
