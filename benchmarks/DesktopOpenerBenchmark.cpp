// How long opening a guide or the maker's link holds the calling (GUI) thread in a process as large as a
// host with a session loaded: 570 MB allocated and touched. The opened program is `true`, so only the
// start is measured.
//   build/benchmarks/corvane_benchmarks --benchmark_filter=DesktopOpener
#include "gui/window/DesktopOpener.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

static void DesktopOpenerStartInLargeProcess (benchmark::State& state)
{
    // Allocated and freed here, so that the benchmarks run after this one do not carry it.
    std::vector<char> hostMemory (570u * 1024u * 1024u);
    std::memset (hostMemory.data(), 1, hostMemory.size());
    benchmark::DoNotOptimize (hostMemory.data());

    for (auto _ : state)
        if (! DesktopOpener::startDetached ({ "true" }))
            state.SkipWithError ("the program could not be started");
}
BENCHMARK (DesktopOpenerStartInLargeProcess)->Unit (benchmark::kMillisecond)->Iterations (50);
