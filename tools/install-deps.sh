#!/usr/bin/env bash
# Installs the Debian packages Pelvaro needs that are missing, and nothing else. As root
# it runs apt-get itself; as an ordinary user it goes through sudo when sudo needs no
# password or can ask for one on a terminal, and otherwise stops, naming the missing
# packages and the command to run as root. With nothing missing it needs no root.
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
    clang libclang-rt-dev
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

# Names the missing packages and the command that installs them as root, on stderr.
explain_root_command() {
    echo "Pelvaro needs these Debian packages, which are not installed: ${missing[*]}"
    echo "Install them as root, then run this command again:"
    echo "    apt-get install -y ${missing[*]}"
} >&2

# `id -u` rather than $EUID: the user is whatever `id` says.
if [[ "$(id -u)" == 0 ]]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
    exit 0
fi

# An ordinary user installs through sudo when sudo can work here: it needs no password,
# or standard input is a terminal it can ask the password on. Otherwise apt-get would
# only fail on its lock file, so stop and say what to run as root.
if ! command -v sudo >/dev/null 2>&1; then
    explain_root_command
    exit 1
fi
if ! sudo -n true 2>/dev/null && [[ ! -t 0 ]]; then
    explain_root_command
    exit 1
fi
echo "Installing missing packages with sudo: ${missing[*]}"
if ! sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
    ! sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; then
    echo "Installing through sudo failed." >&2
    explain_root_command
    exit 1
fi
