#!/usr/bin/env bash
# Builds the libraries and runs the demo, under a private Xvfb unless DISPLAY is set.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/xvfb.sh
tarvek_install_deps
build=${TARVEK_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
tarvek_start_xvfb
java -Djava.library.path="$build" -cp "$build/tarvek.jar:$build/examples/tarvek-examples.jar" \
    tarvek.examples.Demo "$@"
