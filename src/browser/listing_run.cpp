#include "browser/listing_run.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "browser/listing_worker.h"
#include "browser/main_window.h"
#include "browser/ui_steps.h"
#include "kit/runtime.h"
#include "kit/ui_post.h"
#include "web/http_control.h"

namespace pelvaro {
namespace {

// The one listing run the program may have at a time.
struct ListingRun {
    std::thread worker;
    // From the start of a run to its last step on the UI thread (UI thread only).
    bool active = false;
    // Set by the worker as it returns: joining it then takes no time.
    std::atomic<bool> finished{false};
    std::atomic<bool> stopping{false};
    std::mutex pause_mutex;
    std::condition_variable pause_wake;
    bool stop_at_exit_registered = false;

    // A worker still running when the process ends would end it abnormally.
    ~ListingRun() { stop(); }

    void stop() {
        if (!worker.joinable())
            return;
        if (!finished) {
            {
                std::lock_guard<std::mutex> lock(pause_mutex);
                stopping = true;
            }
            pause_wake.notify_all();
            // The exchange in flight ends within about a second.
            cancel_all_exchanges();
        }
        worker.join();
        stopping = false;
    }
};

ListingRun& listing_run() {
    static ListingRun run;
    return run;
}

// A run may outlive the windows, so it is stopped with the exit routines, before the
// process-wide state is freed.
void register_stop_at_exit(ListingRun& run) {
    if (run.stop_at_exit_registered)
        return;
    run.stop_at_exit_registered = true;
    kit::add_exit_routine([] {
        listing_run().stop_at_exit_registered = false;
        stop_listing_worker();
    });
}

}  // namespace

void start_listing_worker() {
    ListingRun& run = listing_run();
    // No run starts once the program is ending: its exit routines may already have
    // stopped the last one.
    if (run.active || kit::program_ending())
        return;
    // The previous run has handed over its last step; its thread is at its end.
    if (run.worker.joinable())
        run.worker.join();
    if (!kit::post_target())
        kit::set_post_target(main_window());
    register_stop_at_exit(run);
    run.active = true;
    run.finished = false;
    try {
        run.worker = std::thread(&listing_thread);
    } catch (const std::system_error&) {
        // No thread, no run: the window stays as it is and the next choice tries again.
        run.active = false;
    }
}

bool listing_run_active() {
    return listing_run().active;
}

void stop_listing_worker() {
    ListingRun& run = listing_run();
    run.stop();
    listing_steps().discard();
    run.active = false;
}

void listing_thread() {
    list_folder_page();
    listing_run().finished = true;
}

bool listing_stop_requested() {
    return listing_run().stopping;
}

bool pause_before_next_attempt() {
    ListingRun& run = listing_run();
    std::unique_lock<std::mutex> lock(run.pause_mutex);
    return !run.pause_wake.wait_for(lock, kListingRetryPause,
                                    [&run] { return run.stopping.load(); });
}

void finish_listing_run() {
    listing_run().active = false;
}

}  // namespace pelvaro
