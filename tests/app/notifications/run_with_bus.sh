#!/usr/bin/env bash
# Runs a test program on a D-Bus session bus of its own, ended with it.
#   run_with_bus.sh PROGRAM [ARGS...]
set -euo pipefail
if ! command -v dbus-daemon >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then
        echo "dbus-daemon is missing (scripts/setup-env.sh installs dbus)" >&2
        exit 1
    fi
    echo "dbus-daemon is missing: the notification tests are skipped"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-bus.XXXXXX")
bus_pid=
cleanup() {
    if [ -n "$bus_pid" ]; then
        kill "$bus_pid" 2>/dev/null || true
        wait "$bus_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" \
    --print-address=1 >"$work/address" &
bus_pid=$!
for _ in $(seq 100); do
    [ -S "$work/bus" ] && break
    sleep 0.05
done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
"$@"
