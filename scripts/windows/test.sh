#!/usr/bin/env bash
# Runs the Windows build of scripts/windows/build.sh under Wine: the unit tests through ctest's
# emulator (leaving out those labelled windows-known, with their reasons in
# tests/windows_known.cmake), then the programs as a user meets them (tests/windows/*.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup-env.sh
source scripts/windows/wine-env.sh

build=$(cd "${WIN_BUILD_DIR:-build-win}" && pwd)
source "$build/windows-prefixes.sh"
tessaro_private_env
tessaro_wine_prefix "$TESSARO_TMP/wine" $(tessaro_wine_dll_path "$TESSARO_WIN_LIBS" "$TESSARO_WIN_QT")
tessaro_wine_env QT_QPA_PLATFORM offscreen

echo "== Windows unit tests under Wine"
# The small-window Record view tests measure text like the windows-known ones, but their names
# carry the addresses of their parameters, which differ between builds: left out by name. So are
# the survey periods through the local clock of IANA zones (the zone-names reason).
ctest --test-dir "$build" --output-on-failure -j "$(tessaro_jobs)" --timeout 300 -LE windows-known \
    -E '^(record_view[.]Sizes/DataViewSmallTest|Zones/PeriodsOnTheClock)[.]'

tessaro_wine_env QT_QPA_PLATFORM ""
for script in tests/windows/*.sh; do
    echo "== $(basename "$script")"
    # Once, in a loaded run, a script ended right after starting the simulator under Wine with
    # no message; a second failure in a row is a real one.
    if ! bash "$script" "$build"; then
        echo "== $(basename "$script") failed; running it once more"
        bash "$script" "$build"
    fi
done
echo "Windows tests passed"
