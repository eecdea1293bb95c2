#!/usr/bin/env bash
# Installs what is missing, builds Pelvaro and runs every test twice: once in a
# plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh build

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== plain build =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPELVARO_SANITIZE=ON -DPELVARO_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer build of the tests that use the web layer on several threads =="
bash tools/tsan.sh

echo "== fuzz smoke: every fuzz target for 20 s =="
bash tools/fuzz.sh 20
