#pragma once

// The one application object of a GUI test process, made on first use.

#include "kit/application.h"

namespace pelvaro::testing {

inline kit::Application& gui_application() {
    static int argc = 1;
    static char name[] = "pelvaro-test";
    static char* argv[] = {name, nullptr};
    static kit::Application* app = new kit::Application(argc, argv);
    return *app;
}

}  // namespace pelvaro::testing
