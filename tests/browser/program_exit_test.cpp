/*
 * Runs the test program as a child process in two modes and checks how it ends. Closing the main
 * window must give exit code 0, exactly one clean-up report and every shared object freed. An
 * exception thrown from a handler must give 255, no clean-up report and the exception's message on
 * standard error.
 */
#include <gtest/gtest.h>

#include "support/child_program.h"
#include "support/gui_application.h"

namespace {

using pelvaro::testing::ChildRun;

// Runs the test program in `mode`; a run that does not end within 30 s fails.
ChildRun run_program(const QString& mode) {
    return pelvaro::testing::run_child_program(QStringLiteral(PELVARO_TEST_PROGRAM), {mode}, 30000);
}

class ProgramExitTest : public ::testing::Test {
protected:
    // Makes sure the shared GUI application exists before any child program is run.
    void SetUp() override { pelvaro::testing::gui_application(); }
};

TEST_F(ProgramExitTest, ClosingTheMainWindowEndsWithZeroAfterOneCleanUp) {
    const ChildRun run = run_program(QStringLiteral("close"));
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral("clean-up ran")), 1) << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("popup_menu=freed shared_matcher=freed image_group=freed")))
        << run.out.toStdString();
}

TEST_F(ProgramExitTest, FatalErrorEndsWithMinusOneWithoutTheCleanUp) {
    const ChildRun run = run_program(QStringLiteral("fatal"));
    // 255 is -1 as it appears in the low byte of an exit status.
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_FALSE(run.out.contains(QStringLiteral("clean-up ran"))) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("deliberate fault in a handler")))
        << run.err.toStdString();
}

}  // namespace
