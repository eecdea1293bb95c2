#!/usr/bin/env bash
# The real-display stage: runs the program of BUILD_DIR on an X server of its own (Xvfb)
# with a window manager (openbox), then on Wayland (Weston in a window of another Xvfb),
# then on an X screen split into two monitors and at twice the scale, against the demo
# site, and drives it with the mouse through the X server. BUILD_DIR must be configured with
# -DPELVARO_SITE_ROOT=http://127.0.0.1:PORT/ and have built pelvaro and pelvaro-demo-site.
# The log, the programs' logs and a screenshot of every failed check go to
# BUILD_DIR/display-stage. Exits non-zero when a check fails.
# Usage: tools/display-stage.sh [BUILD_DIR [CASES]]   (default: build, every case)
#   CASES: a regular expression; only the cases whose "pass: title" it matches run.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
bash tools/install-deps.sh test

out_dir="$build_dir/display-stage"
rm -rf "$out_dir"
exec python3 tools/display_stage/stage.py "$build_dir" "$out_dir" ${2:+"$2"}
