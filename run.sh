#!/usr/bin/env bash
# Installs what is missing, builds and starts the program with simulated meters.
# Arguments go to the program, e.g. ./run.sh --simulate=sound, or a record file to open.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup-env.sh

BUILD_DIR=${BUILD_DIR:-build}
tessaro_install_packages "${TESSARO_PACKAGES[@]}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target tessaro -j "$(tessaro_jobs)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No desktop session to show the window in. Without one, try:" >&2
    echo "  xvfb-run -a -s '-screen 0 1280x900x24' $BUILD_DIR/src/app/tessaro --simulate" >&2
    exit 1
fi
case " $* " in
    *" --simulate"* | *" --hid"*) exec "$BUILD_DIR/src/app/tessaro" "$@" ;;
    *) exec "$BUILD_DIR/src/app/tessaro" --simulate "$@" ;;
esac
