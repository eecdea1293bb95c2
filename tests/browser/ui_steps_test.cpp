// The ordered hand-over of a worker's control changes to the UI thread.

#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "browser/browse_harness.h"
#include "kit/ui_post.h"

namespace pelvaro::testing {
namespace {

class UiStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_application();
        target_ = std::make_unique<QObject>();
        kit::set_post_target(target_.get());
    }
    void TearDown() override {
        steps_.discard();
        target_.reset();
    }

    std::unique_ptr<QObject> target_;
    UiSteps steps_;
};

TEST_F(UiStepsTest, StepsFromAWorkerRunOnTheUiThreadInOrder) {
    constexpr std::size_t kSteps = 5000;
    std::vector<int> order;
    bool all_on_ui_thread = true;
    std::thread worker([&] {
        for (int i = 1; i <= static_cast<int>(kSteps); ++i) {
            steps_.post([&, i] {
                order.push_back(i);
                all_on_ui_thread = all_on_ui_thread && kit::on_ui_thread();
            });
        }
    });
    worker.join();
    ASSERT_TRUE(wait_until([&] { return order.size() == kSteps; }));
    EXPECT_TRUE(all_on_ui_thread);
    for (std::size_t i = 0; i < kSteps; ++i)
        ASSERT_EQ(order[i], static_cast<int>(i) + 1);
}

// A long series is run in slices: the UI thread's timers get their turn before the
// series ends.
TEST_F(UiStepsTest, ALongSeriesLetsTimersRunInBetween) {
    constexpr int kSteps = 400;
    int done = 0;
    int ticks_before_end = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        if (done < kSteps)
            ++ticks_before_end;
    });
    timer.start(0);
    for (int i = 0; i < kSteps; ++i) {
        steps_.post([&] {
            // Each step holds the UI thread a while, as a costly control change would.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            ++done;
        });
    }
    ASSERT_TRUE(wait_until([&] { return done == kSteps; }));
    EXPECT_GT(ticks_before_end, 0);
}

TEST_F(UiStepsTest, DiscardedStepsNeverRunAndLaterOnesDo) {
    int ran = 0;
    steps_.post([&] { ran += 1; });
    steps_.discard();
    settle();
    EXPECT_EQ(ran, 0);
    steps_.post([&] { ran += 10; });
    ASSERT_TRUE(wait_until([&] { return ran == 10; }));
}

// Without a window to post to, steps are dropped, not kept for a window that never comes.
TEST_F(UiStepsTest, StepsWithoutATargetAreDropped) {
    int ran = 0;
    target_.reset();
    steps_.post([&] { ++ran; });
    auto fresh = std::make_unique<QObject>();
    kit::set_post_target(fresh.get());
    steps_.post([&] { ran += 10; });
    ASSERT_TRUE(wait_until([&] { return ran >= 10; }));
    settle();
    EXPECT_EQ(ran, 10);
    steps_.discard();
}

}  // namespace
}  // namespace pelvaro::testing
