#!/usr/bin/env bash
# The real-display stage: runs the program of BUILD_DIR on X servers of its own (Xvfb)
# with window managers (openbox, i3) and on Wayland compositors in a window of one (Weston,
# sway), on an X screen split into two monitors and at twice the scale, against the demo
# site, and drives it with the mouse through the X server. BUILD_DIR must be configured with
# -DPELVARO_SITE_ROOT=http://127.0.0.1:PORT/ and have built pelvaro and pelvaro-demo-site.
# First the stage's own checks that it leaves nothing running run. The log, the programs'
# logs and a screenshot of every failed check go to BUILD_DIR/display-stage. Exits non-zero
# when a check fails. Nothing the stage started is left running when it ends, however it
# ends. The stage and everything it starts run in an environment of the stage's own, never
# the caller's display, Wayland socket, session bus, Qt or cursor settings.
# Usage: tools/display-stage.sh [BUILD_DIR [CASES]]   (default: build, every case)
#   CASES: a regular expression; only the cases whose "pass: title" it matches run.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
bash tools/install-deps.sh test

# Every process the stage starts carries this mark in its environment; whatever still
# carries it when the stage has ended (the stage killed before it could stop them) is
# killed here.
export PELVARO_STAGE_RUN="stage-$$-$(date +%s%N)"
stop_leftovers() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        if [[ $pid != "$$" ]] && grep -qxzF "PELVARO_STAGE_RUN=$PELVARO_STAGE_RUN" "$environ" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
}
trap stop_leftovers EXIT

in_clean_env() {
    sh tools/clean-env.sh "$build_dir/display-stage-env" "PELVARO_STAGE_RUN=$PELVARO_STAGE_RUN" "$@"
}

in_clean_env python3 -m unittest discover -s tools/display_stage -p '*_test.py'

out_dir="$build_dir/display-stage"
rm -rf "$out_dir"
in_clean_env python3 tools/display_stage/stage.py "$build_dir" "$out_dir" ${2:+"$2"}
