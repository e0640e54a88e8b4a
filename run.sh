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
# The windows come later; until then show the core at work against the simulated meters.
echo "The desktop program is not built yet. The command-line tool against simulated meters:"
"$BUILD_DIR/src/cli/tessaro-cli" --simulate list
"$BUILD_DIR/src/cli/tessaro-cli" --simulate --device 0 status
echo "More: $BUILD_DIR/src/cli/tessaro-cli --help"
exit 0
