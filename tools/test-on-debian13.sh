#!/usr/bin/env bash
# Runs the test command (bash tools/test.sh) on Debian 13 (trixie), in a Debian root of its
# own, from a fresh clone of this repository's current commit. Needs root.
#
# The root is made once with debootstrap (minbase, with git and ca-certificates) from
# Debian's package archive, and kept with the downloaded packages outside the clone, in
# PELVARO_DEBIAN13_DIR (default /var/cache/pelvaro-debian13); a later run on the same
# machine reuses both. Every run first brings the root's package lists up to date and lets
# the test command's own installer add what is missing, so a run that cannot reach the
# archive fails and says so.
#
# The tests run isolated from the host: in a network namespace of their own (only its
# loopback is up), with their own /proc, /sys, /dev, /dev/pts, /dev/shm, /tmp and /run,
# and in a PID namespace whose processes all die with it. Everything is mounted in a mount
# namespace of the run's own, so nothing stays running or mounted once the run ends,
# however it ends. The clone and its build folders stay in the root (ROOT/work/pelvaro)
# until the next run, to be read.
#
# Usage: sudo bash tools/test-on-debian13.sh [COMMAND...]
#   COMMAND runs in the clone instead of the test command, e.g. bash tools/display-stage.sh
#   PELVARO_DEBIAN_MIRROR: the archive to use (default http://deb.debian.org/debian).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${PELVARO_DEBIAN13_DIR:-/var/cache/pelvaro-debian13}
mirror=${PELVARO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=trixie
root=$cache/root
debs=$cache/debs
clone=/work/pelvaro
if [[ $# -gt 0 ]]; then
    command=("$@")
else
    command=(bash tools/test.sh)
fi

# Each line says how many seconds the run has taken so far.
say() { echo "== debian 13, at $SECONDS s: $* =="; }
fail() {
    echo "debian 13: $*" >&2
    exit 1
}

[[ "$(id -u)" == 0 ]] || fail "this needs root (debootstrap, chroot and namespaces): run it with sudo"

# The host needs debootstrap to make the root and ip to bring up the run's loopback.
host_missing=()
command -v debootstrap >/dev/null 2>&1 || host_missing+=(debootstrap)
command -v ip >/dev/null 2>&1 || host_missing+=(iproute2)
command -v unshare >/dev/null 2>&1 && command -v setpriv >/dev/null 2>&1 ||
    host_missing+=(util-linux)
if ((${#host_missing[@]} > 0)); then
    say "installing on this machine: ${host_missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${host_missing[@]}" ||
        fail "could not install ${host_missing[*]} on this machine"
fi

commit=$(git -c safe.directory='*' -C "$repo" rev-parse HEAD) || fail "$repo is not a git repository"

mkdir -p "$cache" "$debs"
# One run at a time uses the root.
exec 9>"$cache/lock"
if ! flock -n 9; then
    say "waiting for another run that uses $cache"
    flock 9
fi

# Runs "$@" in namespaces of its own: mounts, PIDs, host name, IPC, and the network too when
# the first argument is --no-network. unshare is killed when this script ends, however it
# ends (setpriv's parent-death signal), and its child, PID 1 of the new PID namespace, is
# killed when unshare ends; so every process of the run dies with the script, and every
# mount of the run goes with its namespace.
in_namespaces() {
    local net=() status=0
    if [[ "$1" == --no-network ]]; then
        net=(--net)
        shift
    fi
    # Started in the background, so that the script's traps below run at once, with the
    # default handling of the signals a background command would ignore, and this script's
    # standard input.
    env --default-signal=INT,QUIT setpriv --pdeathsig KILL -- \
        unshare --mount --propagation private --pid --fork --kill-child --uts --ipc "${net[@]}" \
        -- "$@" <&0 &
    running=$!
    wait "$running" || status=$?
    running=
    return "$status"
}

# Interrupted, the script kills the namespaces it runs (unshare then kills their PID 1, and
# with it every process in them) before it ends. unshare itself ignores SIGINT and SIGTERM.
running=
stop_running() {
    if [[ -n "$running" ]]; then
        kill -KILL "$running" 2>/dev/null || true
        wait "$running" 2>/dev/null || true
    fi
}
trap 'stop_running; exit 130' INT
trap 'stop_running; exit 143' TERM
trap 'stop_running; exit 129' HUP

make_root() {
    [[ -e "$root/.pelvaro-root-ready" ]] && return 0
    say "making the root with debootstrap from $mirror (once; kept in $root)"
    rm -rf "$root.partial"
    if ! in_namespaces debootstrap --variant=minbase --include=git,ca-certificates \
        --cache-dir="$debs" --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        "$suite" "$root.partial" "$mirror"; then
        fail "debootstrap could not make a $suite root from $mirror (is the archive reachable?); see $root.partial/debootstrap/debootstrap.log"
    fi
    # No service starts inside the root: there is no init to run it.
    printf '#!/bin/sh\nexit 101\n' >"$root.partial/usr/sbin/policy-rc.d"
    chmod 755 "$root.partial/usr/sbin/policy-rc.d"
    echo pelvaro-debian13 >"$root.partial/etc/hostname"
    rm -rf "$root"
    mv "$root.partial" "$root"
    touch "$root/.pelvaro-root-ready"
}

# The script that runs inside the namespaces, before the chroot: mounts the root's own
# kernel file systems, devices and temporary folders and the package cache, then runs its
# arguments in the root with a clean environment.
# shellcheck disable=SC2016
enter_root='
set -eu
root=$1 debs=$2
shift 2
hostname pelvaro-debian13
if ip link show lo >/dev/null 2>&1; then ip link set lo up; fi
mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t sysfs -o nosuid,nodev,noexec,ro sysfs "$root/sys"
mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir -p "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
mount -t tmpfs -o mode=755,nosuid,nodev run "$root/run"
mkdir -p "$root/var/cache/apt/archives"
mount --bind "$debs" "$root/var/cache/apt/archives"
exec chroot "$root" env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
'

# Runs a command in the root: with the host's network when the first argument is
# --network, else in a network namespace of its own.
in_root() {
    local net=--no-network
    if [[ "$1" == --network ]]; then
        net=
        shift
    fi
    in_namespaces ${net:+"$net"} sh -c "$enter_root" enter-root "$root" "$debs" "$@"
}

make_root
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The archive of this run, also where a kept root was made from another.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
EOF

say "bringing the package lists up to date from $mirror"
in_root --network apt-get update -qq -o APT::Update::Error-Mode=any ||
    fail "could not reach the Debian archive at $mirror to update the root's package lists"

say "a fresh clone of $commit in $root$clone"
rm -rf "$root$clone"
mkdir -p "$(dirname "$root$clone")"
{ git -c safe.directory='*' clone -q --no-hardlinks "$repo" "$root$clone" &&
    git -C "$root$clone" -c advice.detachedHead=false checkout -q --detach "$commit"; } ||
    fail "could not clone $repo"

say "installing what the tests need"
in_root --network sh -c "cd $clone && bash tools/install-deps.sh test" ||
    fail "could not install the packages the tests need from $mirror"

say "running ${command[*]} in its own network namespace"
status=0
in_root sh -c 'cd "$1" && shift && exec "$@"' run "$clone" "${command[@]}" || status=$?
if ((status != 0)); then
    say "FAILED (exit $status); the clone and its logs are in $root$clone"
    exit "$status"
fi
say "passed"
