#!/usr/bin/env bash
# Lists the project's programs (tessaro, tessaro-cli, tessaro-meter-sim, tessaro-uhid-meter) that
# a test run started and that are still running, and fails when there is one.
#
#   tests/leftover_processes.sh [MARK]
#
# A process belongs to the run when its environment holds TESSARO_RUN_MARK=MARK (the test
# environment exports it, and every program a test starts inherits it) or when MARK, the run's
# temporary folder, is part of its command line. MARK defaults to $TESSARO_RUN_MARK; without
# one, nothing can tell the run's processes from a developer's own, and the check is skipped (77).
# Processes of other users cannot be read and are never counted.
set -u
mark=${1:-${TESSARO_RUN_MARK:-}}
if [ -z "$mark" ]; then
    echo "SKIPPED: no TESSARO_RUN_MARK, so the run's processes cannot be told from others"
    exit 77
fi

names=" tessaro tessaro-cli tessaro-meter-sim tessaro-uhid-meter "
found=0
for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$pid" != "$$" ] || continue
    # argv[0] and the executable both count: either may be what names the program.
    argv0=$(tr '\0' '\n' 2>/dev/null <"$dir/cmdline" | head -n 1) || continue
    exe=$(readlink "$dir/exe" 2>/dev/null) || exe=
    exe=${exe% (deleted)}
    program=
    for candidate in "${argv0##*/}" "${exe##*/}"; do
        if [ -n "$candidate" ] && [[ "$names" == *" $candidate "* ]]; then
            program=$candidate
            break
        fi
    done
    [ -n "$program" ] || continue
    ours=0
    if tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -Fxq "TESSARO_RUN_MARK=$mark"; then
        ours=1
    elif tr '\0' ' ' 2>/dev/null <"$dir/cmdline" | grep -Fq -- "$mark"; then
        ours=1
    fi
    [ "$ours" = 1 ] || continue
    found=$((found + 1))
    echo "still running: pid $pid ($program): $(tr '\0' ' ' 2>/dev/null <"$dir/cmdline")" >&2
done
if [ "$found" -ne 0 ]; then
    echo "FAILED: $found program(s) the run started are still running" >&2
    exit 1
fi
echo "no program of this run is still running"
