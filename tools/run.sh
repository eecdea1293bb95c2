#!/usr/bin/env bash
# Opens Pelvaro against the demo site on this machine. Installs the Debian packages that
# are missing (tools/install-deps.sh: as root itself, as an ordinary user through sudo,
# or else it stops and names the packages to install as root; with nothing missing no
# root is needed), builds Pelvaro in build-demo with its site root on the demo
# site (http://127.0.0.1:PORT/, PORT 8931 unless PELVARO_DEMO_PORT says otherwise),
# starts the demo site, runs Pelvaro on the desktop (under xvfb-run when there is no
# display) and stops the demo site once Pelvaro has ended.
set -euo pipefail
cd "$(dirname "$0")/.."

port="${PELVARO_DEMO_PORT:-8931}"
root="http://127.0.0.1:${port}/"

bash tools/install-deps.sh run

cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELVARO_SITE_ROOT="$root" \
    -DPELVARO_BUILD_TESTS=OFF -DPELVARO_BUILD_BENCH=OFF
cmake --build build-demo -j"$(nproc)" --target pelvaro pelvaro-demo-site

build-demo/tools/demo-site/pelvaro-demo-site --port "$port" &
site_pid=$!
stop_site() {
    kill "$site_pid" 2>/dev/null || true
    wait "$site_pid" 2>/dev/null || true
}
trap stop_site EXIT

# The program reads the space page as it starts, so the site must answer first.
for _ in $(seq 1 100); do
    if ! kill -0 "$site_pid" 2>/dev/null; then
        echo "The demo site did not start (is port $port in use? Set PELVARO_DEMO_PORT)." >&2
        exit 1
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        break
    fi
    sleep 0.1
done

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    build-demo/src/pelvaro
else
    echo "No display here: Pelvaro runs under xvfb-run, on a virtual screen nobody sees."
    echo "Run this command in a desktop session to see its windows."
    xvfb-run -a build-demo/src/pelvaro
fi
