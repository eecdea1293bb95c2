// The program as a user runs it, pointed at a site on 127.0.0.1, for the tests that need
// a process of its own:
//   pelvaro_program_child ROOT FOLDER
// closes the welcome box, shows the listing view, chooses folder-list item FOLDER and,
// once the listing is loading, prints "closing" and closes the main window. The exit
// code is the program's.

#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "browser/folder_list.h"
#include "browser/listing_worker.h"
#include "browser/main_window.h"
#include "browser/program_entry.h"
#include "browser/site_rules.h"
#include "browser/views.h"
#include "kit/application.h"
#include "kit/picture_ex.h"
#include "support/modal_box_closer.h"
#include "web/codepage.h"
#include "web/http_control.h"

namespace {

using namespace pelvaro;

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
    QTimer steps;
    int step = 0;
    QObject::connect(&steps, &QTimer::timeout, &steps, [&] {
        if (!main_window())
            return;
        if (step == 0) {
            toolbar_button_click(kListingView);
            folder_item_click(folder);
            step = 1;
        } else if (step == 1 && listing_is_loading()) {
            std::printf("closing\n");
            std::fflush(stdout);
            main_window()->close();
            step = 2;
        }
    });
    steps.start(10);
    return kit::run_program(&program_entry);
}
