#!/usr/bin/env bash
# Installs what is missing, builds Pelvaro and runs every test twice: once in a
# plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer. The plain
# build's program also goes through the real-display stage: on an X server of its own
# with a window manager, against the demo site, driven with the mouse.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS=0
bash tools/install-deps.sh test
echo "== packages checked in $SECONDS s =="

jobs=$(nproc)

# Every test sets its own environment (tools/clean-env.sh), so the tests pass, and reach
# nothing of the caller's session, whatever session they are started from. To keep it so,
# they run here as if started from a terminal of a desktop session with Qt scaled, a GTK
# platform theme and a large cursor theme; a display, Wayland socket and session bus are
# named where the caller has none, at addresses nothing answers.
export QT_SCALE_FACTOR=1.5 QT_SCREEN_SCALE_FACTORS=1.5 QT_FONT_DPI=120
export QT_QPA_PLATFORMTHEME=gtk3 QT_STYLE_OVERRIDE=fusion QT_QPA_PLATFORM=wayland
export XCURSOR_THEME=breeze_cursors XCURSOR_SIZE=48
export DISPLAY="${DISPLAY:-:1999}" WAYLAND_DISPLAY="${WAYLAND_DISPLAY:-pelvaro-no-session}"
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/pelvaro-no-session-bus}"

# The plain build's program browses the demo site that the real-display stage starts.
stage_site_root="http://127.0.0.1:18931/"

# Each step says what it is and, when it has passed, how long it took.
step_started=$SECONDS
step() {
    echo "== $* =="
    step_started=$SECONDS
}
step_done() {
    echo "== passed in $((SECONDS - step_started)) s =="
}

step "plain build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELVARO_SITE_ROOT="$stage_site_root"
cmake --build build -j"$jobs"
step_done
step "plain tests"
ctest --test-dir build --output-on-failure -j"$jobs"
step_done

step "real-display stage: the program on Xvfb with openbox and i3, and on Weston and sway, driven with the mouse"
bash tools/display-stage.sh build
step_done

step "AddressSanitizer and UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPELVARO_SANITIZE=ON -DPELVARO_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
step_done
step "AddressSanitizer and UndefinedBehaviorSanitizer tests"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
step_done

step "ThreadSanitizer build of the tests that use the web layer on several threads"
bash tools/tsan.sh
step_done

step "fuzz smoke: every fuzz target for 20 s"
bash tools/fuzz.sh 20
step_done
echo "== every step passed in $SECONDS s =="
