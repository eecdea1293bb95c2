#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <utility>

namespace pelvaro {

// Runs `work` on its own thread and gives its result. A run that has not ended
// after `limit` fails the test at once and ends the process, so a hang shows as
// a failure instead of a stuck test. The limit is a generous guard, never a
// measure of speed.
template <typename Work>
auto finish_within(std::chrono::seconds limit, Work work) {
    auto task = std::async(std::launch::async, std::move(work));
    if (task.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the work did not end within " << limit.count() << " s";
        std::fflush(stdout);
        std::_Exit(1);
    }
    return task.get();
}

}  // namespace pelvaro
