// Time to open the plug-in's window through the built Corvane.vst3, as a host opens it: the first open
// after loading an instance, and a reopen of the same instance. Runs under a virtual screen:
//   xvfb-run -a build/benchmarks/corvane_benchmarks --benchmark_filter=Editor
#include "host/WindowManagerAtoms.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
class EditorHost
{
public:
    EditorHost()
    {
        createWindowManagerAtoms();
        formatManager.addFormat (new juce::VST3PluginFormat());

        // build/benchmarks/corvane_benchmarks -> build/Corvane_artefacts/Release/VST3/Corvane.vst3
        const auto bundle = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory()
                                .getParentDirectory()
                                .getChildFile ("Corvane_artefacts/Release/VST3/Corvane.vst3");

        juce::VST3PluginFormat().findAllTypesForFile (descriptions, bundle.getFullPathName());
    }

    bool isReady() const { return descriptions.size() == 1; }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = formatManager.createPluginInstance (*descriptions[0], 48000.0, 512, error);

        if (instance != nullptr)
            instance->prepareToPlay (48000.0, 512);

        return instance;
    }

    /** Opens the window on the desktop and runs the message loop until the plug-in has nothing left to do. */
    static std::unique_ptr<juce::AudioProcessorEditor> open (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
            dispatchPending();
        }

        return editor;
    }

    static void close (std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        // The framework's window embedding queues resize messages that point at it: deliver them while
        // it still exists.
        dispatchPending();

        if (editor != nullptr)
            editor->processor.editorBeingDeleted (editor.get());

        editor.reset();
        dispatchPending();
    }

    static void dispatchPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

private:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::AudioPluginFormatManager formatManager;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

EditorHost& getHost()
{
    static EditorHost host;
    return host;
}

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
    auto& host = getHost();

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
                                            { editor = EditorHost::open (*instance); }));
        EditorHost::close (editor);
    }
}
BENCHMARK (EditorFirstOpenAfterLoading)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);

static void EditorReopen (benchmark::State& state)
{
    auto& host = getHost();

    if (! host.isReady())
    {
        state.SkipWithError ("Corvane.vst3 not built");
        return;
    }

    auto instance = host.load();
    auto editor = EditorHost::open (*instance);
    EditorHost::close (editor);

    for (auto _ : state)
    {
        state.SetIterationTime (secondsFor ([&]
                                            { editor = EditorHost::open (*instance); }));
        EditorHost::close (editor);
    }
}
BENCHMARK (EditorReopen)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
