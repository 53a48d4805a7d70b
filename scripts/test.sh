#!/usr/bin/env bash
# Builds everything and runs every test with CTest under a virtual X display.
#   scripts/test.sh          Release build in build/, all tests, then the plug-in validators (label
#                            "validate") where ../shared/tools sits beside the project
#   scripts/test.sh --tsan   ThreadSanitizer build in build-tsan/, all tests (the race tests among them)
#   scripts/test.sh --asan   AddressSanitizer and UndefinedBehaviorSanitizer build in build-asan/, all tests,
#                            leaks checked at each test's exit; any report fails the test
#   --load                   with any of the above: the tests except the validators, four times as many at
#                            once as jobs, in random order, beside one busy process per job, to shake out
#                            tests that assume a quiet machine
# CORVANE_JOBS sets the number of parallel build and test jobs (default: every core).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${CORVANE_JOBS:-$(nproc)}"
sanitizer=""
load=false

for arg in "$@"; do
    case "$arg" in
        --tsan | --asan)
            if [ -n "$sanitizer" ]; then
                echo "One sanitizer at a time." >&2
                exit 2
            fi
            sanitizer="${arg#--}"
            ;;
        --load) load=true ;;
        *)
            echo "usage: $0 [--tsan | --asan] [--load]" >&2
            exit 2
            ;;
    esac
done

"$root/scripts/setup.sh"

case "$sanitizer" in
    tsan)
        build_dir="${CORVANE_BUILD_DIR:-$root/build-tsan}"
        cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON
        export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
        ;;
    asan)
        build_dir="${CORVANE_BUILD_DIR:-$root/build-asan}"
        cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_ASAN=ON
        export ASAN_OPTIONS="detect_leaks=1 check_initialization_order=1 strict_init_order=1"
        export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
        ;;
    *)
        build_dir="${CORVANE_BUILD_DIR:-$root/build}"
        cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
        ;;
esac

cmake --build "$build_dir" -j "$jobs"

if $load; then
    busy=()
    trap 'kill "${busy[@]}" 2>/dev/null; wait "${busy[@]}" 2>/dev/null || true' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    for ((i = 0; i < jobs; ++i)); do
        yes >/dev/null &
        busy+=("$!")
    done

    # The validators keep their own time-outs and are not built to share the machine; they stay out.
    xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure -j "$((4 * jobs))" --schedule-random -LE validate
elif [ -n "$sanitizer" ]; then
    # The validators are prebuilt without a sanitizer and cannot load an instrumented plug-in: the
    # sanitizer builds define no such tests.
    xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
else
    xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -LE validate

    # The validators run on the finished bundle once everything else has passed, one after the other.
    if [ -d "$root/../shared/tools" ]; then
        xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -L validate
    else
        echo "No ../shared/tools beside the project: the plug-in validators are skipped."
    fi
fi
