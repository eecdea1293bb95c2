// The leak check still fails on a leak of ours. The suppressions every test runs with hide
// the block of a library's thread-local storage that the dynamic linker allocates for a
// thread (tests/lsan.supp); a program of ours that makes that allocation too, through Qt's
// JPEG plugin, and leaks on purpose must still end with LeakSanitizer's report of exactly
// its own leak and a non-zero code. The program runs as a child process with the test's
// environment, as the tests that run the program as a child do.

#include <gtest/gtest.h>

#include <QString>

#include "support/child_program.h"

namespace {

using pelvaro::testing::ChildRun;

// The leaking program's leak check reports on its standard error.
ChildRun run_leaking_program(const QString& mode) {
    return pelvaro::testing::run_child_program(QStringLiteral(PELVARO_LEAKING_PROGRAM), {mode},
                                               60000);
}

// The suppression of the dynamic linker's allocation was used: the allocation was made in
// this process and hidden.
void expect_linker_allocation_suppressed(const QString& err) {
    const qsizetype table = err.indexOf(QStringLiteral("Suppressions used:"));
    ASSERT_GE(table, 0) << err.toStdString();
    EXPECT_TRUE(err.mid(table).contains(QStringLiteral("ld-linux-x86-64.so.2")))
        << err.toStdString();
}

TEST(LeakCheckTest, OurLeakIsReportedAndFailsTheProcess) {
    const ChildRun run = run_leaking_program(QStringLiteral("leak"));
    EXPECT_NE(run.exit_code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("ERROR: LeakSanitizer: detected memory leaks")))
        << run.err.toStdString();
    // Exactly our 64 bytes, allocated in leak_on_purpose; nothing of the system's.
    EXPECT_EQ(run.err.count(QStringLiteral("leak of ")), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Direct leak of 64 byte(s) in 1 object(s)")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("leak_on_purpose"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s).")))
        << run.err.toStdString();
    expect_linker_allocation_suppressed(run.err);
}

TEST(LeakCheckTest, WithoutOurLeakTheProcessEndsWithZero) {
    const ChildRun run = run_leaking_program(QStringLiteral("clean"));
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("LeakSanitizer"))) << run.err.toStdString();
    expect_linker_allocation_suppressed(run.err);
}

}  // namespace
