#!/bin/sh
# Runs a test's command in an environment of its own, made here, not the caller's: so a test
# started from a terminal of a desktop session reaches none of that session (its X display,
# Wayland socket or D-Bus session bus) and takes none of its settings (Qt's scale, font DPI,
# screen scales, platform theme and style, the cursor theme and size, the locale).
#
# FOLDER gets a home and a runtime folder (0700) for the command, so that it reads no
# configuration of the user's and finds no session bus or Wayland socket there. The session
# bus address names a socket in that runtime folder that nobody opens, so a library that wants
# a bus fails at once instead of starting one on the caller's display. NAME=VALUE arguments
# add variables of the test's own; the command then runs with exactly these.
#
# Usage: tools/clean-env.sh FOLDER [NAME=VALUE...] COMMAND [ARG...]
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 FOLDER [NAME=VALUE...] COMMAND [ARG...]" >&2
    exit 2
fi
folder=$1
shift
mkdir -p "$folder/home" "$folder/runtime"
chmod 700 "$folder/runtime"
folder=$(cd "$folder" && pwd)

exec env -i \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 \
    TZ=UTC \
    HOME="$folder/home" \
    XDG_CONFIG_HOME="$folder/home/.config" \
    XDG_CACHE_HOME="$folder/home/.cache" \
    XDG_DATA_HOME="$folder/home/.local/share" \
    XDG_RUNTIME_DIR="$folder/runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/runtime/no-session-bus" \
    NO_AT_BRIDGE=1 \
    "$@"
