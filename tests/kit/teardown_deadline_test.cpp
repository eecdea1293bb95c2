// The teardown deadline ends a program whose application object hangs while it is torn
// down, with the program's own exit code, and leaves a teardown that ends in time, and the
// exit handlers after it, to run as they would.

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "support/child_program.h"

namespace {

struct TeardownCase {
    const char* name;
    const char* mode;
    const char* what;
    bool exit_handlers_run;
};

class TeardownDeadlineTest : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(TeardownDeadlineTest, TheProcessEndsWithTheProgramsExitCode) {
    const TeardownCase& c = GetParam();
    const pelvaro::testing::ChildRun run = pelvaro::testing::run_child_program(
        QStringLiteral(PELVARO_TEARDOWN_CHILD), {QString::fromLatin1(c.mode)}, 60000);
    EXPECT_EQ(run.exit_code, 3) << c.what << "\n" << run.err.toStdString();
    EXPECT_EQ(run.out.contains(QStringLiteral("exit handlers ran")), c.exit_handlers_run)
        << c.what << "\n"
        << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Teardowns, TeardownDeadlineTest,
    ::testing::Values(TeardownCase{"EndsAtOnce", "clean", "a teardown that ends at once", false},
                      TeardownCase{"NeverEnds", "hang", "a teardown that never ends", false},
                      TeardownCase{"SlowExitHandlersAfterIt", "slow-exit",
                                   "exit handlers slower than the deadline, after it", true}),
    [](const ::testing::TestParamInfo<TeardownCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
