#!/usr/bin/env bash
# Installs what is missing, builds and starts the program with simulated meters.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup-env.sh

BUILD_DIR=${BUILD_DIR:-build}
tessaro_install_packages "${TESSARO_PACKAGES[@]}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(tessaro_jobs)"

if [ -x "$BUILD_DIR/src/app/tessaro" ]; then
    exec "$BUILD_DIR/src/app/tessaro" --simulate "$@"
fi
echo "The desktop program is not built yet; the command-line tool and the simulator are in $BUILD_DIR."
exit 0
