#!/usr/bin/env bash
# Installs the Debian packages Pelvaro needs that are missing, and nothing else.
# Usage: tools/install-deps.sh [build|test|run]
#   build: build and run the unit tests;
#   test: also what the real-display stage needs: a virtual X server, window managers
#   (openbox, and the tiling i3), the X tools that drive and read it (xrandr splits its
#   screen into monitors), Python to run the stage, and Wayland compositors (Weston, and
#   the tiling sway) with Qt's Wayland platform for its Wayland passes;
#   run: also a virtual display server and Qt's Wayland platform, so that the program
#   runs on Wayland in a Wayland session.
set -euo pipefail

build_packages=(
    build-essential cmake pkg-config git
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-private-dev qt6-tools-dev qt6-tools-dev-tools libqt6uitools6 libgl-dev
    libcurl4-openssl-dev libpcre2-dev libcpp-httplib-dev
    fonts-wqy-microhei
    clang libclang-rt-14-dev
)
test_packages=(xvfb xauth openbox i3-wm xdotool x11-utils x11-xserver-utils xclip python3
    weston sway qt6-wayland)
run_packages=(xvfb xauth qt6-wayland)

wanted=("${build_packages[@]}")
case "${1:-build}" in
    build) ;;
    test) wanted+=("${test_packages[@]}") ;;
    run) wanted+=("${run_packages[@]}") ;;
    *) echo "usage: $0 [build|test|run]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
