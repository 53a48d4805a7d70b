#!/usr/bin/env bash
# Builds everything and runs every test with CTest under a virtual X display.
#   scripts/test.sh          Release build in build/, all tests, then the plug-in validators (label
#                            "validate") where ../shared/tools sits beside the project
#   scripts/test.sh --tsan   ThreadSanitizer build in build-tsan/, all tests (the race tests among them)
# CORVANE_JOBS sets the number of parallel build and test jobs (default: every core).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${CORVANE_JOBS:-$(nproc)}"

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
    xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -LE validate

    # The validators run on the finished bundle once everything else has passed, one after the other.
    if [ -d "$root/../shared/tools" ]; then
        xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -L validate
    else
        echo "No ../shared/tools beside the project: the plug-in validators are skipped."
    fi
fi
