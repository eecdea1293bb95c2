#include "slow_lookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace pelvaro::test {
namespace {

struct SlowLookups {
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::milliseconds delay{0};
    int started = 0;
    int in_progress = 0;
    long long releases = 0;  // a wait ends when this moves on
};

SlowLookups& lookups() {
    static SlowLookups state;
    return state;
}

// Holds the calling thread for the set delay, or until the lookups are released.
void wait_as_a_slow_lookup() {
    SlowLookups& state = lookups();
    std::unique_lock<std::mutex> lock(state.mutex);
    ++state.started;
    ++state.in_progress;
    const long long release = state.releases;
    state.changed.wait_for(lock, state.delay, [&] { return state.releases != release; });
}

void end_slow_lookup() {
    SlowLookups& state = lookups();
    std::lock_guard<std::mutex> lock(state.mutex);
    --state.in_progress;
    state.changed.notify_all();
}

}  // namespace

void set_slow_lookup_delay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(lookups().mutex);
    lookups().delay = delay;
}

int slow_lookups_started() {
    std::lock_guard<std::mutex> lock(lookups().mutex);
    return lookups().started;
}

void release_slow_lookups() {
    SlowLookups& state = lookups();
    std::unique_lock<std::mutex> lock(state.mutex);
    ++state.releases;
    state.changed.notify_all();
    state.changed.wait(lock, [&] { return state.in_progress == 0; });
}

}  // namespace pelvaro::test

// The executable's own lookup: see slow_lookup.h. The next getaddrinfo in the
// search order is the C library's (or a sanitizer's, which calls the C
// library's in turn).
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto system_lookup = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::strcmp(node, pelvaro::test::kSlowHost) == 0) {
        pelvaro::test::wait_as_a_slow_lookup();
        const int status = system_lookup("127.0.0.1", service, hints, result);
        pelvaro::test::end_slow_lookup();
        return status;
    }
    return system_lookup(node, service, hints, result);
}
