#!/usr/bin/env bash
# The hardening runs of CI: the whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then every fuzz target for a short time (FUZZ_SECONDS, 30 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
if [ "$(id -u)" -ne 0 ]; then sudo() { command sudo "$@"; }; else sudo() { "$@"; }; fi
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-14-dev cmake g++ qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libqt6sql6-sqlite libsqlite3-dev fonts-dejavu-core desktop-file-utils appstream dpkg-dev groff-base man-db hugo python3-yaml parallel

# Sanitizers: every test, clean, leaks included.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_SANITIZE=ON -DLW_BUILD_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure

# Fuzzing: each target from its hand-made seed corpus.
tools/fuzz.sh "$seconds"
