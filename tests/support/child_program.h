#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace pelvaro::testing {

// How a child program ended, and what it wrote.
struct ChildRun {
    int exit_code = -1;
    QString out;
    QString err;
};

// Runs `program` with `arguments` in the test's own environment and waits for it to end.
// A run that does not end within `limit_ms` fails the test and is killed; so does one that
// crashes.
inline ChildRun run_child_program(const QString& program, const QStringList& arguments,
                                  int limit_ms) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(limit_ms)) << "the program did not end";
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace pelvaro::testing
