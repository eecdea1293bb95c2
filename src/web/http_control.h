#pragma once

#include <chrono>

namespace pelvaro {

// Process-wide settings of the HTTP layer.

// Initialises libcurl for the process. The program calls it in main before
// any other thread starts; tests call it too. Further calls do nothing.
void http_global_init();

// Ends every exchange in flight within about a second (its body so far is
// returned) and makes every later one fail at once. The program calls it when
// it exits.
void cancel_all_exchanges();
bool exchanges_cancelled();
// Lets exchanges run again after cancel_all_exchanges(); for tests.
void rearm_exchanges();

// An exchange that receives nothing for this long ends with what it has read.
constexpr std::chrono::milliseconds kDefaultStallTimeout{30000};
// Giving up on a connection that is not made; the name lookup counts towards it.
constexpr std::chrono::milliseconds kConnectTimeout{10000};

std::chrono::milliseconds stall_timeout();
// Shortens (or restores) the stall time-out; for tests.
void set_stall_timeout_for_tests(std::chrono::milliseconds timeout);

std::chrono::milliseconds connect_timeout();
// Shortens (or restores) the connect time-out; for tests.
void set_connect_timeout_for_tests(std::chrono::milliseconds timeout);

// An exchange still running this long after it started is ended, however
// steadily bytes arrive, and counts as failed: its body is given up. A server
// that sends a byte now and then never trips the stall time-out, and the
// start-up fetch blocks the UI thread until the exchange ends.
constexpr std::chrono::milliseconds kDefaultExchangeDeadline{60000};

std::chrono::milliseconds exchange_deadline();
// Shortens (or restores) the overall limit of an exchange; for tests.
void set_exchange_deadline_for_tests(std::chrono::milliseconds deadline);

}  // namespace pelvaro
