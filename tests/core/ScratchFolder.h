#pragma once

#include "core/CorvaneAudioProcessor.h"

#include <juce_core/juce_core.h>

/** A fresh folder under the temporary directory, deleted with everything in it when the object goes.
    Processors built by tests keep their presets and settings in here, never in the machine's folders. */
class ScratchFolder
{
public:
    explicit ScratchFolder (const juce::String& prefix = "corvane-test")
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }

    ~ScratchFolder() { root.deleteRecursively(); }

    const juce::File& getRoot() const noexcept { return root; }

    /** Preset folder "Presets" (created only once a test writes a preset) and settings folder "Settings". */
    CorvaneAudioProcessor::Folders getProcessorFolders() const
    {
        return { root.getChildFile ("Presets"), root.getChildFile ("Settings") };
    }

private:
    const juce::File root;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
