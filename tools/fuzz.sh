#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz for the given number of seconds (default 30), each from its seed
# corpus in fuzz/corpus, and prints the executions each made. Fails when a target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in decode settings texttoint generator; do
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
