#!/usr/bin/env bash
# Builds the tests that run the web layer on two threads at once under
# ThreadSanitizer (build-tsan) and runs them; exits non-zero on any report.
# The GUI's hand-over to the UI thread is not covered here: Qt's own
# libraries are not built with ThreadSanitizer, so it cannot see that Qt's
# event queue orders a worker's post before the UI thread runs it, and it
# reports races on every correct hand-over. The ASan build's stress tests of
# the listing worker cover that path instead.
# Usage: tools/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."

tests=(http_two_threads_test page_fetch_test http_layer_test http_bad_server_test
    http_slow_lookup_test codepage_test)

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELVARO_TSAN=ON \
    -DPELVARO_BUILD_GUI=OFF -DPELVARO_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" --target "${tests[@]}"

# Each test runs in an environment of its own, not the caller's (tools/clean-env.sh).
for test in "${tests[@]}"; do
    echo "== $test under ThreadSanitizer =="
    sh tools/clean-env.sh build-tsan/test-env "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1" \
        "build-tsan/tests/$test"
done
