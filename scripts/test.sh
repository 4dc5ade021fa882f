#!/usr/bin/env bash
# Builds everything and runs the whole test suite (C++ and Java, both JNI
# variants) under a private Xvfb unless DISPLAY is set.
. "$(dirname "$0")/build.sh"
tarvek_start_xvfb
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
