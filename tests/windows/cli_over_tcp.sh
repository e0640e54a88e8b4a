#!/usr/bin/env bash
# tessaro-cli.exe against tessaro-meter-sim.exe over loopback TCP, both under Wine: list, status,
# params, set-params, download to a name that is not ASCII, info, export, plot and report.
# Run by scripts/windows/test.sh (the Wine prefix and WINEPATH set up).
set -euo pipefail
build=$1
sim="$build/src/sim/tessaro-meter-sim.exe"
cli="$build/src/cli/tessaro-cli.exe"
work=$(mktemp -d)
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

wine "$sim" --listen tcp:127.0.0.1:0 --samples 120 --interval 1min >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    grep -q 'listening on tcp:' "$work/sim.out" 2>/dev/null && break
    sleep 0.2
done
address=$(sed -n 's/.*listening on \(tcp:[0-9.:]*\).*/\1/p' "$work/sim.out" | tr -d '\r')
[ -n "$address" ] || fail "the simulator did not listen: $(cat "$work/sim.out")"
echo "simulator on $address"

run() { wine "$cli" --hid "$address" "$@" 2>"$work/err" | tr -d '\r'; }

run list | grep -q '^0,.*Sound.*,6,sim:/meter/0/sound$' || fail "list: $(cat "$work/err")"
run status | grep -q '^RecordCount,120$' || fail "status"
run params | grep -q ',' || fail "params"

# A name with an umlaut and one in Chinese: written, listed and read back by the same names.
folder=$(winepath -u 'C:\users' | tr -d '\r')
for name in 'Büro 2027' '测试记录'; do
    windows_name="C:\\users\\$name.TRec"
    run download -o "$windows_name" >/dev/null || fail "download to $name: $(cat "$work/err")"
    [ -f "$folder/$name.TRec" ] || fail "no file $folder/$name.TRec: $(ls "$folder")"
    run info "$windows_name" | grep -q '120' || fail "info $name: $(cat "$work/err")"
done
run export "C:\\users\\Büro 2027.TRec" -o 'C:\users\Büro 2027.csv' >/dev/null ||
    fail "export: $(cat "$work/err")"
grep -q ',' "$folder/Büro 2027.csv" || fail "the CSV is empty"
run plot "C:\\users\\Büro 2027.TRec" -o 'C:\users\trend.png' >/dev/null || fail "plot: $(cat "$work/err")"
[ "$(head -c 4 "$folder/trend.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || fail "not a PNG"
run report "C:\\users\\Büro 2027.TRec" -o 'C:\users\report.pdf' >/dev/null ||
    fail "report: $(cat "$work/err")"
[ "$(head -c 4 "$folder/report.pdf")" = "%PDF" ] || fail "not a PDF"
# Writing the parameters (which clears the meter's recording) comes last.
run set-params address=7 >/dev/null || fail "set-params: $(cat "$work/err")"
run params | grep -q ',7$\|,007$\|Address.*7' || fail "the address was not written: $(run params)"

# A host off the loopback network is refused before anything is sent.
if wine "$cli" --hid tcp:192.0.2.1:5000 list >/dev/null 2>"$work/err"; then
    fail "a remote address was taken"
fi
grep -q 'loopback' "$work/err" || fail "no reason given: $(cat "$work/err")"
echo "cli over TCP: ok"
