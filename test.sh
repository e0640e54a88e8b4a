#!/usr/bin/env bash
# Installs what is missing, builds (Release with debug info) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup-env.sh

BUILD_DIR=${BUILD_DIR:-build}
tessaro_install_packages "${TESSARO_PACKAGES[@]}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD_DIR" -j "$(tessaro_jobs)"
tessaro_private_env
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(tessaro_jobs)"
tests/leftover_processes.sh
