#!/usr/bin/env bash
# Formats every C++ file of the project with the project's .clang-format; with --check, changes nothing
# and fails when a file is not formatted. Needs clang-format (Debian package clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    clang-format --dry-run --Werror "${files[@]}"
    echo "format: ${#files[@]} files formatted"
else
    clang-format -i "${files[@]}"
fi
