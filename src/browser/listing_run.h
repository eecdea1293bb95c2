#pragma once

#include <chrono>

namespace pelvaro {

// The life of a listing run, shared by the worker's steps (listing_worker.cpp) and its
// start and stop (listing_run.cpp).

// The pause between two attempts of a run.
inline constexpr std::chrono::milliseconds kListingRetryPause{1000};

// Whether the run is being stopped (the program is ending); the worker then goes no
// further and hands nothing more to the UI thread.
bool listing_stop_requested();
// Waits kListingRetryPause before the next attempt; false when the wait was cut short
// because the run is being stopped (worker thread).
bool pause_before_next_attempt();
// The run's last step on the UI thread: from now on a new run may start.
void finish_listing_run();

}  // namespace pelvaro
