#!/usr/bin/env bash
# Installs the Debian packages Pelvaro needs that are missing, and nothing else.
# Usage: tools/install-deps.sh [build|run]
#   build: build and test; run: also a virtual display server and Qt's Wayland platform,
#   so that the program runs on Wayland in a Wayland session.
set -euo pipefail

build_packages=(
    build-essential cmake pkg-config git
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6uitools6 libgl-dev
    libcurl4-openssl-dev libpcre2-dev libcpp-httplib-dev
    fonts-wqy-microhei
    clang libclang-rt-14-dev
)
run_packages=(xvfb xauth qt6-wayland)

wanted=("${build_packages[@]}")
if [[ "${1:-build}" == run ]]; then
    wanted+=("${run_packages[@]}")
fi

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
