/*
 * Holds the HTTP layer's process-wide switches in atomics, so any thread may read or change them
 * without a lock. These are a cancel flag and three time-outs in milliseconds, which start at the
 * header's defaults. Each getter wraps the stored count back into milliseconds.
 */
#include "web/http_control.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace pelvaro {
namespace {

std::atomic<bool> cancelled{false};
std::atomic<long long> stall_ms{kDefaultStallTimeout.count()};
std::atomic<long long> connect_ms{kConnectTimeout.count()};
std::atomic<long long> deadline_ms{kDefaultExchangeDeadline.count()};

}  // namespace

void http_global_init() {
    static std::once_flag once;
    // call_once runs curl_global_init only once, even when several threads call at the same
    // moment.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

void cancel_all_exchanges() {
    // Only sets the flag; transfers see it the next time they poll or report progress.
    cancelled.store(true);
}
bool exchanges_cancelled() {
    return cancelled.load();
}
void rearm_exchanges() {
    cancelled.store(false);
}

std::chrono::milliseconds stall_timeout() {
    return std::chrono::milliseconds(stall_ms.load());
}

void set_stall_timeout_for_tests(std::chrono::milliseconds timeout) {
    stall_ms.store(timeout.count());
}

std::chrono::milliseconds connect_timeout() {
    return std::chrono::milliseconds(connect_ms.load());
}

void set_connect_timeout_for_tests(std::chrono::milliseconds timeout) {
    connect_ms.store(timeout.count());
}

std::chrono::milliseconds exchange_deadline() {
    return std::chrono::milliseconds(deadline_ms.load());
}

void set_exchange_deadline_for_tests(std::chrono::milliseconds deadline) {
    deadline_ms.store(deadline.count());
}

}  // namespace pelvaro
