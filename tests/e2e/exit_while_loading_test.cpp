// Closing the main window while a listing loads ends the program with exit code 0.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <cstdio>

#include "support/fake_site.h"

namespace {

using pelvaro::test::FakeSite;

QString program_under_test() {
    return QStringLiteral(PELVARO_PROGRAM_UNDER_TEST);
}

// The site never answers the listing, so the run is still loading when the window
// closes; the program must not wait for the answer.
TEST(ExitWhileLoadingTest, ClosingTheMainWindowEndsTheProgramWithCodeZero) {
    FakeSite site({{"41", "电子书", 45}});
    site.set_hold_listings(true);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(program_under_test(), {QString::fromStdString(site.root()), QStringLiteral("1")});
    ASSERT_TRUE(program.waitForStarted(30000));

    // Generous guards: the test fails instead of hanging; the time is measured, not judged.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (site.listing_requests() == 0 && std::chrono::steady_clock::now() < deadline)
        program.waitForFinished(10);
    ASSERT_EQ(site.listing_requests(), 1);
    program.write("close\n");
    ASSERT_TRUE(program.waitForBytesWritten(30000));
    QByteArray said;
    while (!said.contains("closing") && program.waitForReadyRead(30000))
        said += program.readAllStandardOutput();
    ASSERT_TRUE(said.contains("closing")) << said.constData();
    QElapsedTimer since_close;
    since_close.start();
    ASSERT_TRUE(program.waitForFinished(30000));
    const qint64 elapsed_ms = since_close.elapsed();

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(site.listing_requests(), 1);
    RecordProperty("ms_from_close_to_exit", static_cast<int>(elapsed_ms));
    std::printf("from closing the window to the end of the process: %lld ms\n",
                static_cast<long long>(elapsed_ms));
}

}  // namespace
