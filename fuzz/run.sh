#!/usr/bin/env bash
# Builds the signature-walk fuzzer (libFuzzer with AddressSanitizer, leak
# checking and UBSan) and runs it for a number of seconds (default 300).
#   bash fuzz/run.sh [seconds]
# New inputs are kept in $TARVEK_FUZZ_DIR/corpus (default build-fuzz/corpus);
# a crash leaves its input in $TARVEK_FUZZ_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "the fuzzer needs clang++ with libFuzzer (Debian: apt-get install clang)" >&2
    exit 1
fi
out=${TARVEK_FUZZ_DIR:-build-fuzz}
javac=$(readlink -f "$(command -v javac)")
jdk=${JAVA_HOME:-$(dirname "$(dirname "$javac")")}
mkdir -p "$out/corpus"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DTARVEK_JNI12=0 -Icontext -Icontext/include -I"$jdk/include" -I"$jdk/include/linux" \
    context/jnitools.cpp fuzz/signature_fuzzer.cpp -o "$out/signature_fuzzer"
exec "$out/signature_fuzzer" -max_total_time="$seconds" -max_len=4096 -dict=fuzz/signature.dict \
    -artifact_prefix="$out/" "$out/corpus" fuzz/corpus
