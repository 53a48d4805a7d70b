#!/usr/bin/env bash
# Proves that a change of shape left the output as it was: renders a fixed set of configurations
# (drift held, circuits seeded) with this tree and with an older commit, and compares every output
# and latency file byte for byte with cmp.
#   scripts/compare-renders.sh <commit>    builds <commit> in a temporary worktree and renders there too
#   scripts/compare-renders.sh <folder>    compares against renders written before into <folder>
# The renders of this tree are left in build/renders (CORVANE_BUILD_DIR sets the build folder).
# A commit older than the render harness gets this tree's harness copied in. CORVANE_JOBS limits the
# parallel build jobs (default: every core). Exits non-zero when any file differs or is missing.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${CORVANE_JOBS:-$(nproc)}"
harness="tests/core/RenderComparisonTest.cpp"
build_dir="${CORVANE_BUILD_DIR:-$root/build}"

if [ $# -ne 1 ]; then
    echo "usage: $0 <commit>|<folder of renders>" >&2
    exit 2
fi

# Builds the core tests of a source tree in a build folder and writes its renders into a folder.
render() {
    local source="$1" build="$2" output="$3"
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j "$jobs" --target corvane_core_tests >/dev/null
    rm -rf "$output"
    mkdir -p "$output"
    CORVANE_RENDER_DIR="$output" "$build/tests/corvane_core_tests" --gtest_filter='RenderComparison.*' >/dev/null
}

if [ -d "$1" ]; then
    before="$(cd "$1" && pwd)"
else
    commit="$(git -C "$root" rev-parse --verify "$1^{commit}")"
    # Inside the build folder, so that ccache's base directory covers it and objects are shared.
    scratch="$build_dir/compare-renders"
    mkdir -p "$build_dir"
    git -C "$root" worktree remove --force "$scratch/source" 2>/dev/null || rm -rf "$scratch/source"
    git -C "$root" worktree prune
    trap 'git -C "$root" worktree remove --force "$scratch/source" 2>/dev/null || true' EXIT
    git -C "$root" worktree add --detach "$scratch/source" "$commit" >/dev/null 2>&1

    if [ ! -f "$scratch/source/$harness" ]; then
        cp "$root/$harness" "$scratch/source/$harness"
    fi

    echo "Rendering $commit ..."
    before="$scratch/renders"
    render "$scratch/source" "$scratch/build" "$before"
fi

echo "Rendering this tree ..."
after="$build_dir/renders"
render "$root" "$build_dir" "$after"

compared=0
differ=0

for file in "$before"/*; do
    name="$(basename "$file")"
    compared=$((compared + 1))

    if ! cmp -s "$file" "$after/$name"; then
        differ=$((differ + 1))
        echo "differs: $name"
    fi
done

echo "$compared files compared, $differ differ"

if [ "$compared" -eq 0 ] || [ "$differ" -ne 0 ]; then
    exit 1
fi
