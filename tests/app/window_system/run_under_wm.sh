#!/usr/bin/env bash
# Runs a test program on a private X server (Xvfb) with a window manager (openbox) that frames
# and maps its windows as a desktop does. Exits 77 (skipped) when either is missing; the
# project's scripts/setup-env.sh installs them (Debian: xvfb xauth openbox x11-utils).
set -u
program=$1
shift
for tool in xvfb-run xauth openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is missing, so there is no X server with a window manager to test on"
        exit 77
    fi
done
# shellcheck disable=SC2016
# The window manager and the test program are ended and waited for however the test ends.
exec xvfb-run -a -s '-screen 0 1280x900x24' bash -c '
    pids=()
    stop() {
        local pid
        for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
        for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
        pids=()
    }
    trap stop EXIT
    trap "exit 130" INT
    trap "exit 143" TERM HUP
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    # The window manager is ready once it names itself on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    # In the background and waited for, so that a signal reaches the trap at once; the program
    # first in the list, so that it ends before its window manager.
    QT_QPA_PLATFORM=xcb "$0" "$@" &
    pids=($! "${pids[@]}")
    rc=0
    wait "${pids[0]}" || rc=$?
    exit "$rc"' "$program" "$@"
