// The hand-over to the UI thread while a worker posts without pause and the
// target goes away under it. Run in the AddressSanitizer build, a closure that
// ran after its target (and the label it changes) was destroyed would stop the
// test with a use-after-free.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kit/ui_post.h"
#include "support/gui_application.h"

namespace pelvaro::kit {
namespace {

void process_events_for(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents();
}

TEST(UiPostStressTest, TargetDestroyedWhileAWorkerPosts) {
    testing::gui_application();
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        auto* window = new QWidget;
        auto* label = new QLabel(window);
        set_post_target(window);
        std::vector<int> seen;  // UI thread only
        std::atomic<bool> stop{false};
        std::atomic<int> accepted{0};
        std::thread worker([&] {
            for (int i = 0; !stop && i < 20000; ++i) {
                const bool queued = post_to_ui([label, &seen, i] {
                    label->setText(QString::number(i));
                    seen.push_back(i);
                });
                if (!queued)
                    break;
                ++accepted;
            }
        });
        // Let some closures run, then close the window at a different point
        // of the stream each round.
        process_events_for(std::chrono::milliseconds(round % 5));
        delete window;
        process_events_for(std::chrono::milliseconds(2));
        stop = true;
        worker.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(post_target(), nullptr);
        EXPECT_FALSE(post_to_ui([] {}));
        // What ran, ran in order, and nothing ran that was not accepted.
        for (std::size_t k = 1; k < seen.size(); ++k)
            ASSERT_LT(seen[k - 1], seen[k]);
        EXPECT_LE(static_cast<int>(seen.size()), accepted.load());
    }
}

}  // namespace
}  // namespace pelvaro::kit
