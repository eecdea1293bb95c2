/*
 * Once armed, runs a watchdog thread that waits up to the limit on a condition variable; the
 * destructor sets disarmed_ under the mutex, wakes the thread and joins it, and otherwise the
 * thread ends the process.
 */
#include "kit/teardown_deadline.h"

#include <cstdio>
#include <cstdlib>

namespace pelvaro::kit {

TeardownDeadline::TeardownDeadline(std::chrono::milliseconds limit) : limit_(limit) {}

TeardownDeadline::~TeardownDeadline() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        disarmed_ = true;
    }
    changed_.notify_all();
    if (timer_.joinable())
        timer_.join();
}

void TeardownDeadline::arm(int exit_code) {
    // A second arm is ignored.
    if (timer_.joinable())
        return;
    timer_ = std::thread([this, exit_code] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (changed_.wait_for(lock, limit_, [this] { return disarmed_; }))
            return;
        std::fflush(nullptr);
        std::_Exit(exit_code);
    });
}

}  // namespace pelvaro::kit
