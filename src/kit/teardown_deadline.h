#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pelvaro::kit {

// How long the teardown after the program's end may take.
inline constexpr std::chrono::seconds kTeardownLimit{5};

// Ends the process with the program's exit code when what is torn down after the program
// has ended takes longer than its limit. The application object's teardown closes the
// window system's connection, and a platform plugin may wait forever there for a thread of
// its own (Qt 6.4's Wayland client can leave its event thread waiting for a read that never
// comes): the windows are gone by then, so the user sees nothing, but the process would
// never end. Made before the application object, so that it outlives it; armed once the
// program has ended; disarmed when it goes, so the rest of the exit runs as it would.
class TeardownDeadline {
public:
    explicit TeardownDeadline(std::chrono::milliseconds limit = kTeardownLimit);
    ~TeardownDeadline();
    TeardownDeadline(const TeardownDeadline&) = delete;
    TeardownDeadline& operator=(const TeardownDeadline&) = delete;

    // Starts the limit; once it has passed, the process ends with `exit_code`.
    void arm(int exit_code);

private:
    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool disarmed_ = false;
    std::thread timer_;
};

}  // namespace pelvaro::kit
