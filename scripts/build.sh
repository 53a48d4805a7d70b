#!/usr/bin/env bash
# Builds the Release Corvane.vst3, installs it into ~/.vst3/ and renders a short demo through it; builds the
# user guides and installs them where the editor's menu opens them.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${CORVANE_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCHMARKS=ON
cmake --build "$build_dir" --target Corvane_VST3 corvane_render corvane_benchmarks corvane_guides -j "$jobs"

bundle="$build_dir/Corvane_artefacts/Release/VST3/Corvane.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Corvane.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Corvane.vst3"

# The menu opens the guides from the machine's shared documents folder, /opt on Linux.
guide_dir="/opt/Vandrell/Corvane/User Guide"
guides=("$build_dir/docs/guide/Corvane User Manual.pdf" "$build_dir/docs/guide/Corvane User Manual Deutsch.pdf")
if mkdir -p "$guide_dir" 2>/dev/null && cp "${guides[@]}" "$guide_dir/" 2>/dev/null; then
    echo "Installed: the user guides in $guide_dir"
else
    echo "Cannot write $guide_dir: the user guides stay in $build_dir/docs/guide (copy them there as an administrator)."
fi

demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"
xvfb-run -a "$build_dir/tools/corvane_render" --plugin "$HOME/.vst3/Corvane.vst3" --output "$demo_dir/corvane-demo.wav"
echo "Demo rendered: $demo_dir/corvane-demo.wav"
