#pragma once

// A fixture that starts the program in the test process up to its working state, with
// the welcome box closed by the test and the site pointed at a loopback server.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "browser/program_entry.h"
#include "kit/runtime.h"
#include "support/gui_application.h"
#include "support/loopback_page_server.h"
#include "support/modal_box_closer.h"
#include "web/text.h"

#include "site_seam.h"

namespace pelvaro::testing {

class StartedProgram : public ::testing::Test {
protected:
    // Runs while the welcome box is open, before the box is closed.
    virtual void inspect_welcome_box(QMessageBox&) {}

    void SetUp() override {
        gui_application();
        kit::reset_ending_for_testing();
        point_site_at(server_.root());
        ModalBoxCloser closer([this](QMessageBox& box) { inspect_welcome_box(box); });
        start_program();
        box_texts_ = closer.texts();
    }

    void TearDown() override {
        // The program's end: the clean-up runs, then the windows go.
        kit::finish_program();
        kit::reset_ending_for_testing();
    }

    LoopbackPageServer server_;
    QStringList box_texts_;
};

}  // namespace pelvaro::testing
