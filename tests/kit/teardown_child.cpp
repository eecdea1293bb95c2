// A program that ends with exit code 3 under a teardown deadline of 300 ms. In "hang" mode
// its application object never finishes being torn down, as a platform plugin can hang while
// it closes the window system's connection. In "slow-exit" mode an exit handler, which runs
// once the deadline is gone, takes three times the deadline and then says that it ran.

#include <QObject>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "kit/application.h"
#include "kit/teardown_deadline.h"

namespace {

constexpr std::chrono::milliseconds kLimit{300};

// Deleted by the application object as it is torn down; its destructor never returns.
class HangsWhenDestroyed : public QObject {
public:
    using QObject::QObject;
    ~HangsWhenDestroyed() override {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
};

void slow_exit_handler() {
    std::this_thread::sleep_for(kLimit * 3);
    std::puts("exit handlers ran");
    std::fflush(stdout);
}

int ends_with_three() {
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    const char* const mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "slow-exit") == 0)
        std::atexit(&slow_exit_handler);
    pelvaro::kit::TeardownDeadline deadline(kLimit);
    pelvaro::kit::Application app(argc, argv);
    if (std::strcmp(mode, "hang") == 0)
        new HangsWhenDestroyed(&app);
    const int exit_code = pelvaro::kit::run_program(&ends_with_three);
    deadline.arm(exit_code);
    return exit_code;
}
