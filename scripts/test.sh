#!/usr/bin/env bash
# Builds everything and runs the whole test suite (C++ and Java, both JNI
# variants) under a private Xvfb unless DISPLAY is set.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/xvfb.sh
tarvek_install_deps
build=${TARVEK_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TARVEK_CMAKE_ARGS:-}
cmake --build "$build" -j "$(nproc)"
tarvek_start_xvfb
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
