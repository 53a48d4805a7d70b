#!/usr/bin/env bash
# Builds everything and runs every test with CTest under a virtual X display.
#   scripts/test.sh          Release build in build/, all tests
#   scripts/test.sh --tsan   ThreadSanitizer build in build-tsan/, all tests (the race tests among them)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/setup.sh"

if [ "${1:-}" = "--tsan" ]; then
    build_dir="${CORVANE_BUILD_DIR:-$root/build-tsan}"
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON
    cmake --build "$build_dir" -j "$jobs"
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
    xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
else
    build_dir="${CORVANE_BUILD_DIR:-$root/build}"
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build_dir" -j "$jobs"
    xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
fi
