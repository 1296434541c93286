#!/usr/bin/env bash
# Builds the fuzz targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) into build-fuzz,
# then runs each for the given number of seconds (default 30) from its seed corpus in fuzz/corpus, and
# prints the executions each made. Fails when a target finds a fault. Needs clang and libclang-rt-14-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_FUZZ=ON -DLW_SANITIZE=ON \
    -DLW_BUILD_TESTS=OFF -DLW_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in decode settings texttoint generator language; do
    mkdir -p "$work/$target"
    log="$work/$target.log"
    if ! ./build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" \
        -artifact_prefix="$work/" "$work/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz_$target: FAILED"
        exit 1
    fi
    echo "fuzz_$target: $(grep -E '^Done' "$log")"
done
