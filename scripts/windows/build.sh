#!/usr/bin/env bash
# One command for the Windows programs: installs the toolchain (Debian packages), builds the
# libraries from Debian's sources into the cache (scripts/windows/deps.sh; reused when present),
# cross-builds the project with its tests, and packs the installer and the portable ZIP.
#   WIN_BUILD_DIR (default build-win)  the build folder
#   TESSARO_CACHE                      the cache of the libraries (default ~/.cache/tessaro)
# Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup-env.sh

build=${WIN_BUILD_DIR:-build-win}
tessaro_install_packages "${TESSARO_WINDOWS_PACKAGES[@]}"
eval "$(scripts/windows/deps.sh)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw64.cmake" \
    "-DTESSARO_WIN_PREFIX=$TESSARO_WIN_LIBS;$TESSARO_WIN_QT" -DCMAKE_PREFIX_PATH="$TESSARO_WIN_QT" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DTESSARO_BUILD_BENCH=OFF "$@"
cmake --build "$build" -j "$(tessaro_jobs)"
(cd "$build" && cpack -G NSIS && cpack -G ZIP)
# What test.sh needs to run the build under Wine.
printf 'TESSARO_WIN_LIBS=%q\nTESSARO_WIN_QT=%q\n' "$TESSARO_WIN_LIBS" "$TESSARO_WIN_QT" \
    >"$build/windows-prefixes.sh"
