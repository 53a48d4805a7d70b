// Time to open the plug-in's window through the built Corvane.vst3, as a host opens it: the first open
// after loading an instance, and a reopen of the same instance. EditorOpenPainted builds the editor in
// this process instead and times it until the window is painted in full, at both sizes: "first" with
// nothing decoded in the process before (run it alone with --benchmark_filter, as earlier windows may
// leave pictures behind), "beside_another" while a window of another instance shows. Runs under a
// virtual screen large enough for the doubled window:
//   xvfb-run -a -s "-screen 0 1920x1280x24" build/benchmarks/corvane_benchmarks --benchmark_filter=Editor
#include "BenchmarkEditorHost.h"
#include "core/CorvaneAudioProcessor.h"
#include "core/ScratchFolder.h"
#include "gui/window/EditorFactory.h"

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

static void EditorOpenPainted (benchmark::State& state, int width, int height, bool besideAnother)
{
    getBenchmarkEditorHost(); // the framework's set-up

    ScratchFolder folder { "corvane-benchmark" };
    CorvaneAudioProcessor processor { folder.getProcessorFolders(), createCorvaneEditor }, otherProcessor { folder.getProcessorFolders(), createCorvaneEditor };

    const auto openPainted = [width, height] (CorvaneAudioProcessor& p)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        editor->setSize (width, height);
        editor->addToDesktop (0);
        editor->setVisible (true);

        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow();

        return editor;
    };

    const auto close = [] (CorvaneAudioProcessor& p, std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        p.editorBeingDeleted (editor.get());
        editor.reset();
        BenchmarkEditorHost::dispatchPending();
    };

    std::unique_ptr<juce::AudioProcessorEditor> other;

    if (besideAnother)
        other = openPainted (otherProcessor);

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        state.SetIterationTime (secondsFor ([&]
                                            { editor = openPainted (processor); }));
        close (processor, editor);
    }

    if (other != nullptr)
        close (otherProcessor, other);
}
BENCHMARK_CAPTURE (EditorOpenPainted, first_839x563, 839, 563, false)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK_CAPTURE (EditorOpenPainted, first_1678x1126, 1678, 1126, false)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK_CAPTURE (EditorOpenPainted, beside_another_839x563, 839, 563, true)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
