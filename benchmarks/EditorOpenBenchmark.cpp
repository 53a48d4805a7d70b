// Time to open the plug-in's window through the built Corvane.vst3, as a host opens it: the first open
// after loading an instance, and a reopen of the same instance. Runs under a virtual screen:
//   xvfb-run -a build/benchmarks/corvane_benchmarks --benchmark_filter=Editor
#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// A virtual screen without a window manager lacks the window-manager atoms that the framework's windows
// need; the connection that creates them stays open so that the server keeps them.
void createWindowManagerAtoms()
{
    static const bool created = []
    {
        auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (xlib == nullptr)
            return false;

        auto* openDisplay = reinterpret_cast<Display* (*) (const char*)> (dlsym (xlib, "XOpenDisplay"));
        auto* internAtom = reinterpret_cast<Atom (*) (Display*, const char*, Bool)> (dlsym (xlib, "XInternAtom"));
        auto* display = openDisplay != nullptr && internAtom != nullptr ? openDisplay (nullptr) : nullptr;

        if (display == nullptr)
            return false;

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE" })
            internAtom (display, name, False);

        return true;
    }();

    juce::ignoreUnused (created);
}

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
