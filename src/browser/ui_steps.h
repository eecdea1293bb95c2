#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace pelvaro {

// Control changes that a worker hands to the UI thread. They run on the UI thread in the
// order they were handed over, a slice of a few milliseconds at a time, so that a long
// series (a page of thousands of rows) never holds the UI thread's other events and
// timers back for long. The steps travel through the kit's post to the UI thread, so
// none runs once the main window is gone.
class UiSteps {
public:
    // Queues a step; callable from any thread. The worker never waits for it to run.
    void post(std::function<void()> step);
    // Drops the steps that have not run yet (the run ended, or its window is gone).
    void discard();
    // Runs the queued steps at once, on the UI thread; for tests and shutdown.
    void run_all();

private:
    void drain();
    void schedule_drain();  // with mutex_ held

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool drain_pending_ = false;  // a drain is queued on the UI thread or running
    bool draining_ = false;       // UI thread only
};

// The listing worker's steps.
UiSteps& listing_steps();

}  // namespace pelvaro
