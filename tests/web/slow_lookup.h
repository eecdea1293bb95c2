#pragma once

// A name lookup that takes as long as a test wants. The test executable that
// links slow_lookup.cpp has a getaddrinfo of its own, which libcurl's resolver
// thread calls in place of the system's: it answers kSlowHost with 127.0.0.1
// after the set delay and hands every other name to the system's lookup. The
// executable must export the function (ENABLE_EXPORTS) for libcurl to find it.

#include <chrono>

namespace pelvaro::test {

// A name under the reserved .test domain, so that no real lookup could answer it.
inline constexpr const char* kSlowHost = "slow-lookup.test";

// Lookups of kSlowHost that start from now on take `delay`.
void set_slow_lookup_delay(std::chrono::milliseconds delay);
// How many lookups of kSlowHost have started so far.
int slow_lookups_started();
// Ends the waits of the lookups of kSlowHost in progress and returns once none
// is left, so that no resolver thread outlives the test case.
void release_slow_lookups();

}  // namespace pelvaro::test
