#!/usr/bin/env bash
# Builds the libraries and runs every benchmark of the project in both JNI
# variants (the CMake target bench), under a private Xvfb unless DISPLAY is set.
# A benchmark's name (bash scripts/bench.sh ModernCallBenchmark) runs that one alone.
. "$(dirname "$0")/build.sh"
tarvek_start_xvfb
cmake --build "$build" --target "bench${1:+-$1}"
