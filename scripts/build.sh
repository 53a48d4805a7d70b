#!/usr/bin/env bash
# Builds the Release Corvane.vst3, installs it into ~/.vst3/ and renders a short demo through it.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${CORVANE_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCHMARKS=ON
cmake --build "$build_dir" --target Corvane_VST3 corvane_render corvane_benchmarks -j "$jobs"

bundle="$build_dir/Corvane_artefacts/Release/VST3/Corvane.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Corvane.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Corvane.vst3"

demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"
xvfb-run -a "$build_dir/tools/corvane_render" --plugin "$HOME/.vst3/Corvane.vst3" --output "$demo_dir/corvane-demo.wav"
echo "Demo rendered: $demo_dir/corvane-demo.wav"
