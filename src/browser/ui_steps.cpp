#include "browser/ui_steps.h"

#include <chrono>

#include "kit/runtime.h"
#include "kit/ui_post.h"

namespace pelvaro {
namespace {

// How long one slice of steps may hold the UI thread before its other events get a turn.
constexpr std::chrono::milliseconds kSliceBudget{8};

}  // namespace

void UiSteps::post(std::function<void()> step) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(step));
    if (!drain_pending_)
        schedule_drain();
}

void UiSteps::discard() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    // A drain queued for a main window that is gone never runs; the next post queues anew.
    drain_pending_ = false;
}

void UiSteps::run_all() {
    for (;;) {
        std::function<void()> step;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty())
                return;
            step = std::move(queue_.front());
            queue_.pop_front();
        }
        step();
    }
}

void UiSteps::schedule_drain() {
    drain_pending_ = kit::post_to_ui([this] { drain(); });
    // Without a main window there is nothing left to change.
    if (!drain_pending_)
        queue_.clear();
}

void UiSteps::drain() {
    // A step that lets pending events through may reach a later drain; the running one
    // keeps the order, so the later one leaves the work to it.
    if (draining_)
        return;
    draining_ = true;
    const auto deadline = std::chrono::steady_clock::now() + kSliceBudget;
    for (;;) {
        std::function<void()> step;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Once the program is ending, nothing more changes on screen.
            if (queue_.empty() || kit::program_ending()) {
                queue_.clear();
                drain_pending_ = false;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                schedule_drain();
                break;
            }
            step = std::move(queue_.front());
            queue_.pop_front();
        }
        step();
    }
    draining_ = false;
}

UiSteps& listing_steps() {
    static UiSteps steps;
    return steps;
}

}  // namespace pelvaro
