#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over every C++ source file of src/, using the compile
# commands of an existing build folder (default build-test); fails on the first finding. Needs clang-tidy
# (Debian package clang-tidy) and a configured build whose generated files (moc) exist.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json; build first" >&2; exit 2; }
mapfile -t files < <(git ls-files 'src/*.cpp' 'main.cpp')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>&1; then
    grep -E "(warning|error):" "$log" >&2 || cat "$log" >&2
    echo "tidy: findings above" >&2
    exit 1
fi
echo "tidy: ${#files[@]} files clean"
