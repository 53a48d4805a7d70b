// Time to open the plug-in's window through the built Corvane.vst3, as a host opens it: the first open
// after loading an instance, and a reopen of the same instance. Runs under a virtual screen:
//   xvfb-run -a build/benchmarks/corvane_benchmarks --benchmark_filter=Editor
#include "BenchmarkEditorHost.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
template <typename Body>
double secondsFor (Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

static void EditorFirstOpenAfterLoading (benchmark::State& state)
{
    auto& host = getBenchmarkEditorHost();

    if (! host.isReady())
    {
        state.SkipWithError ("Corvane.vst3 not built");
        return;
    }

    for (auto _ : state)
    {
        auto instance = host.load();
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        state.SetIterationTime (secondsFor ([&]
                                            { editor = BenchmarkEditorHost::open (*instance); }));
        BenchmarkEditorHost::close (editor);
    }
}
BENCHMARK (EditorFirstOpenAfterLoading)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);

static void EditorReopen (benchmark::State& state)
{
    auto& host = getBenchmarkEditorHost();

    if (! host.isReady())
    {
        state.SkipWithError ("Corvane.vst3 not built");
        return;
    }

    auto instance = host.load();
    auto editor = BenchmarkEditorHost::open (*instance);
    BenchmarkEditorHost::close (editor);

    for (auto _ : state)
    {
        state.SetIterationTime (secondsFor ([&]
                                            { editor = BenchmarkEditorHost::open (*instance); }));
        BenchmarkEditorHost::close (editor);
    }
}
BENCHMARK (EditorReopen)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
