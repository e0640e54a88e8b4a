#!/usr/bin/env bash
# Runs one fuzz target for hours, for a person to do before a release:
#
#   fuzz/run_long.sh TARGET HOURS [JOBS]
#
# Builds the fuzz targets (build-fuzz, as .ci/run configures it) when they are missing, then runs
# TARGET in libFuzzer's fork mode with JOBS workers (default: the processors less one) at the
# lowest priority, from a corpus kept in build-fuzz/corpus/TARGET that starts from the seeds in
# tests/data/fuzz/TARGET and grows from run to run, with the target's own options
# (fuzz/TARGET.options). Crashes, leaks and timeouts are written to build-fuzz/artifacts/TARGET/;
# the run goes on after one and says at the end how many there were.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz/run_long.sh TARGET HOURS [JOBS]}
hours=${2:?usage: fuzz/run_long.sh TARGET HOURS [JOBS]}
jobs=${3:-$(($(nproc) > 1 ? $(nproc) - 1 : 1))}
build=${BUILD_FUZZ:-build-fuzz}
qt=OFF
# The targets in fuzz/qt need Qt Core and are built in a folder of their own.
if [ -f "fuzz/qt/$target.cpp" ]; then
    build=${BUILD_FUZZ_QT:-build-fuzz-qt}
    qt=ON
fi
[[ "$hours" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "HOURS must be a number: $hours" >&2; exit 2; }

if [ ! -x "$build/fuzz/$target" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTESSARO_FUZZ=ON -DTESSARO_WITH_QT=$qt -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_BENCH=OFF
    cmake --build "$build" -j "$(nproc)" --target "$target"
fi
[ -x "$build/fuzz/$target" ] || { echo "no fuzz target $target (fuzz/*.cpp)" >&2; exit 2; }

corpus=$build/corpus/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"
if [ -d "tests/data/fuzz/$target" ]; then cp -rn "tests/data/fuzz/$target/." "$corpus/"; fi
options=()
if [ -f "fuzz/$target.options" ]; then
    mapfile -t options < <(grep -Ev '^[[:space:]]*(#|$)' "fuzz/$target.options")
fi
seconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
echo "$target: $hours h with $jobs jobs, corpus $corpus ($(ls "$corpus" | wc -l) inputs)"
status=0
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 nice -n 19 "$build/fuzz/$target" \
    -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${options[@]}" "$corpus" || status=$?
found=$(find "$artifacts" -type f | wc -l)
echo "$target: corpus $(ls "$corpus" | wc -l) inputs; $found finding(s) in $artifacts"
[ "$found" -eq 0 ] && [ "$status" -eq 0 ]
