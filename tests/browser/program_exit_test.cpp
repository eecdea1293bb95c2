#include <gtest/gtest.h>

#include <QProcess>

#include "support/gui_application.h"

namespace {

struct ProgramRun {
    int exit_code = -1;
    QString out;
    QString err;
};

// Runs the test program in `mode`; a run that does not end within 30 s fails.
ProgramRun run_program(const QString& mode) {
    QProcess process;
    process.start(QStringLiteral(PELVARO_TEST_PROGRAM), {mode});
    EXPECT_TRUE(process.waitForFinished(30000)) << "the program did not end";
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class ProgramExitTest : public ::testing::Test {
protected:
    void SetUp() override { pelvaro::testing::gui_application(); }
};

TEST_F(ProgramExitTest, ClosingTheMainWindowEndsWithZeroAfterOneCleanUp) {
    const ProgramRun run = run_program(QStringLiteral("close"));
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral("clean-up ran")), 1) << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("popup_menu=freed shared_matcher=freed image_group=freed")))
        << run.out.toStdString();
}

TEST_F(ProgramExitTest, FatalErrorEndsWithMinusOneWithoutTheCleanUp) {
    const ProgramRun run = run_program(QStringLiteral("fatal"));
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_FALSE(run.out.contains(QStringLiteral("clean-up ran"))) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("deliberate fault in a handler")))
        << run.err.toStdString();
}

}  // namespace
