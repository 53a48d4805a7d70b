#pragma once

// The built Corvane.vst3 loaded and its window opened on the desktop through the framework's own VST3
// hosting, as a host does it. CORVANE_VST3 names another bundle to measure (an older build, say).
#include "host/WindowManagerAtoms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

class BenchmarkEditorHost
{
public:
    BenchmarkEditorHost()
    {
        createWindowManagerAtoms();
        formatManager.addFormat (new juce::VST3PluginFormat());
        juce::VST3PluginFormat().findAllTypesForFile (descriptions, getBundle().getFullPathName());
    }

    static juce::File getBundle()
    {
        if (const auto* path = std::getenv ("CORVANE_VST3"))
            return juce::File (path);

        // build/benchmarks/corvane_benchmarks -> build/Corvane_artefacts/Release/VST3/Corvane.vst3
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
            .getParentDirectory()
            .getParentDirectory()
            .getChildFile ("Corvane_artefacts/Release/VST3/Corvane.vst3");
    }

    bool isReady() const { return descriptions.size() == 1; }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = formatManager.createPluginInstance (*descriptions[0], sampleRate, blockSize, error);

        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);

        return instance;
    }

    /** Opens the window on the desktop and runs the message loop until the plug-in has nothing left to do. */
    static std::unique_ptr<juce::AudioProcessorEditor> open (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor != nullptr)
        {
            editor->setTopLeftPosition (0, 0);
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

    /** Runs the message loop for a while, sleeping in it whenever nothing is due, as a host's loop does. */
    static void runFor (int milliseconds)
    {
        bool done = false;
        juce::Timer::callAfterDelay (milliseconds, [&done]
                                     { done = true; });

        while (! done)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

private:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::AudioPluginFormatManager formatManager;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

/** The one host of the program's editor benchmarks. */
inline BenchmarkEditorHost& getBenchmarkEditorHost()
{
    static BenchmarkEditorHost host;
    return host;
}
