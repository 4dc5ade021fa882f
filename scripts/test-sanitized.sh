#!/usr/bin/env bash
# Builds the native code with AddressSanitizer and UBSan into build-asan/ and
# runs the whole test suite with it, as scripts/test.sh does for build/.
export TARVEK_BUILD_DIR=${TARVEK_BUILD_DIR:-build-asan}
export TARVEK_CMAKE_ARGS="-DTARVEK_SANITIZE=ON ${TARVEK_CMAKE_ARGS:-}"
exec bash "$(dirname "$0")/test.sh" "$@"
