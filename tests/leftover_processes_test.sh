#!/usr/bin/env bash
# tests/leftover_processes.sh against stand-ins: a "tessaro-meter-sim" (a copy of sleep) started
# with the run's mark is listed and fails the check, the same program without the mark or with
# another run's is left alone, and once the marked one has ended the check passes.
set -u
check=$(dirname "$0")/leftover_processes.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-leftover.XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cp "$(command -v sleep)" "$work/tessaro-meter-sim"
mark="leftover-test.$$.$RANDOM"
mkdir "$work/$mark"
cp "$(command -v sleep)" "$work/$mark/tessaro-uhid-meter"
env -u TESSARO_RUN_MARK "$work/tessaro-meter-sim" 300 &
pids+=($!)
TESSARO_RUN_MARK="another-run" "$work/tessaro-meter-sim" 300 &
pids+=($!)
TESSARO_RUN_MARK="$mark" "$work/tessaro-meter-sim" 300 &
marked=$!
pids+=("$marked")
# Named on its command line by the run's folder instead of the mark.
env -u TESSARO_RUN_MARK "$work/$mark/tessaro-uhid-meter" 300 &
by_folder=$!
pids+=("$by_folder")
sleep 0.2

status=0
output=$("$check" "$mark" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "the check passed with marked programs running: $output"
grep -q "pid $marked (tessaro-meter-sim)" <<<"$output" || fail "the marked program is not listed"
grep -q "pid $by_folder (tessaro-uhid-meter)" <<<"$output" ||
    fail "the program naming the run's folder is not listed"
[ "$(grep -c '^still running' <<<"$output")" -eq 2 ] ||
    fail "programs of no run or another run are listed: $output"

kill "$marked" "$by_folder"
wait "$marked" "$by_folder" 2>/dev/null
status=0
output=$("$check" "$mark" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "the check fails with only others' programs running: $output"

status=0
(unset TESSARO_RUN_MARK; "$check") >/dev/null 2>&1 || status=$?
[ "$status" -eq 77 ] || fail "without a mark the check did not skip (exit $status)"

[ "$failures" -eq 0 ] || exit 1
echo "passed"
