#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for
# SECONDS seconds, as many at once as there are cores. Every target keeps the
# inputs it finds in fuzz/corpus-work/<target> (not committed) and starts from
# those and the committed seeds in fuzz/corpus/<target>. Exits non-zero when a
# target finds a crash, a leak, a timeout or a broken rule; the input that did
# it is kept in build-fuzz/artifacts/<target>/.
# Usage: tools/fuzz.sh SECONDS [target...]   (FUZZ_JOBS=N runs at most N at once)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: tools/fuzz.sh SECONDS [target...]" >&2
    exit 2
fi
seconds=$1
shift

jobs=${FUZZ_JOBS:-$(nproc)}  # FUZZ_JOBS caps the targets run at once
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELVARO_FUZZ=ON -DPELVARO_BUILD_GUI=OFF -DPELVARO_BUILD_TESTS=OFF \
    -DPELVARO_BUILD_BENCH=OFF >/dev/null
if [[ $# -gt 0 ]]; then
    targets=("$@")
else
    mapfile -t targets < <(grep -v '^$' build-fuzz/fuzz-targets.txt)
fi
# Only the targets: the rest of the tree is built and tested elsewhere.
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}" >/dev/null

run_target() {
    local target=$1 seconds=$2
    local exe=build-fuzz/fuzz/$target
    local work=fuzz/corpus-work/$target seeds=fuzz/corpus/$target
    local artifacts=build-fuzz/artifacts/$target/ log=build-fuzz/logs/$target.log
    if [[ ! -x $exe ]]; then
        echo "$target: no such fuzz target" >"$log"
        return 1
    fi
    mkdir -p "$work" "$seeds" "$artifacts"
    local dict=()
    [[ -f fuzz/$target.dict ]] && dict=(-dict="fuzz/$target.dict")
    # New inputs go into the first folder; the committed seeds only feed it. The target runs
    # in an environment of its own, not the caller's (tools/clean-env.sh).
    sh tools/clean-env.sh build-fuzz/env UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "${dict[@]}" \
        "$work" "$seeds" >"$log" 2>&1
}
export -f run_target

rm -rf build-fuzz/logs
mkdir -p build-fuzz/logs
status=0
printf '%s\n' "${targets[@]}" |
    xargs -P "$jobs" -I{} bash -c 'run_target "$1" "$2"' _ {} "$seconds" || status=1

summary=build-fuzz/fuzz-summary.txt
printf '%-24s %8s %12s %s\n' target seconds executions result >"$summary"
for target in "${targets[@]}"; do
    log=build-fuzz/logs/$target.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    result=ok
    if grep -qE '^(==[0-9]+==ERROR|SUMMARY: |rule broken)' "$log"; then
        result="FAILED (see $log)"
        status=1
    elif [[ -z "$took" ]]; then
        result="FAILED (did not finish, see $log)"
        status=1
    fi
    printf '%-24s %8s %12s %s\n' "$target" "${took:-?}" "${runs:-?}" "$result" >>"$summary"
done
cat "$summary"
exit $status
