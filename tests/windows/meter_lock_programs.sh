#!/usr/bin/env bash
# Two tessaro-cli.exe programs and one meter under Wine. The simulator is a peer that does not
# lock (--without-lock), so the programs keep each other off the meter with the Windows meter
# lock itself (named objects keyed on the address and the meter's path): a status asked during
# another program's download, through another spelling of the address, is refused as busy and
# changes nothing; once the download is over it goes through.
# Run by scripts/windows/test.sh (the Wine prefix and WINEPATH set up).
set -euo pipefail
build=$1
sim="$build/src/sim/tessaro-meter-sim.exe"
cli="$build/src/cli/tessaro-cli.exe"
work=$(mktemp -d)
cleanup() {
    for pid in ${download_pid:-} ${sim_pid:-}; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# 3000 samples at 40 ms a HID call: a download of about eight seconds.
wine "$sim" --listen tcp:127.0.0.1:0 --without-lock --latency-ms 40 --samples 3000 \
    --interval 1s >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    grep -q 'listening on tcp:' "$work/sim.out" 2>/dev/null && break
    sleep 0.2
done
address=$(sed -n 's/.*listening on \(tcp:[0-9.:]*\).*/\1/p' "$work/sim.out" | tr -d '\r')
[ -n "$address" ] || fail "the simulator did not listen: $(cat "$work/sim.out")"
other=${address/127.0.0.1/localhost}

target='C:\users\lock-test.TRec'
# The download reads the meter's state under a shared hold before it takes the meter alone; a
# status asked meanwhile may turn it away as busy, as it should. So the questions start once the
# download is well under way, and a download turned away that early is started again.
for attempt in 1 2 3; do
    wine "$cli" --hid "$address" download -o "$target" >"$work/download.out" 2>&1 &
    download_pid=$!
    sleep 3
    kill -0 "$download_pid" 2>/dev/null && break
    wait "$download_pid" || true
    download_pid=
    [ "$attempt" = 3 ] && fail "the download did not get under way: $(cat "$work/download.out")"
done

busy=0
tries=0
while kill -0 "$download_pid" 2>/dev/null && [ "$tries" -lt 40 ]; do
    tries=$((tries + 1))
    if wine "$cli" --hid "$other" status >"$work/status.out" 2>&1; then
        continue  # before the download took the meter, or after
    fi
    if tr -d '\r' <"$work/status.out" | grep -q 'busy with another program'; then
        busy=$((busy + 1))
        [ "$busy" -ge 2 ] && break
    else
        fail "status failed otherwise: $(cat "$work/status.out")"
    fi
done
wait "$download_pid" || fail "the download failed: $(cat "$work/download.out")"
download_pid=
[ "$busy" -ge 1 ] || fail "no status was refused during the download ($tries tried)"
echo "status refused as busy $busy times during the download"
folder=$(winepath -u 'C:\users' | tr -d '\r')
[ -s "$folder/lock-test.TRec" ] || fail "the download wrote no file"
wine "$cli" --hid "$other" status 2>"$work/err" | tr -d '\r' | grep -q '^RecordCount,3000$' ||
    fail "status after the download: $(cat "$work/err")"
rm -f "$folder/lock-test.TRec"
echo "meter lock between programs: ok"
