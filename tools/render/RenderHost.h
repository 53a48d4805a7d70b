#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Loads the Corvane VST3 bundle through the framework's VST3 hosting and renders audio through it.

    All calls must come from the message thread: the VST3 hosting creates instances and moves
    state there. Rendering is offline, so it runs on that thread as well. */
class RenderHost
{
public:
    RenderHost() = default;
    ~RenderHost();

    juce::Result loadPlugin (const juce::File& bundle);

    /** Restores a saved state: the plug-in's own state block (as in a preset file) or a host
        state written by a JUCE host for this plug-in. */
    juce::Result restoreState (const juce::File& stateFile);

    /** Sets plain parameter values through the plug-in's state, so that the plug-in's own ranges
        map them; the VST3 interface only carries normalised values. */
    juce::Result applyParameterSettings (const std::vector<ParameterSetting>& settings);

    /** The parameter's current value as the plug-in shows it to a host. */
    juce::String getParameterText (const juce::String& id) const;

    /** One line per parameter in host order: index, name and value text. */
    juce::StringArray describeParameters() const;

    juce::Result prepare (int numChannels, double sampleRate, int blockSize);

    /** Renders inputLength samples from the source plus tailLength samples of silence; the
        output is shifted by the plug-in's latency so that it lines up with the input. */
    juce::Result render (juce::PositionableAudioSource& source,
                         juce::int64 inputLength,
                         juce::int64 tailLength,
                         juce::AudioFormatWriter& writer,
                         const std::function<void (double)>& progress);

private:
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;
    juce::MemoryBlock getComponentState() const;
    void setComponentState (const juce::MemoryBlock& componentState);

    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> processBuffer, inputBuffer;
    juce::MidiBuffer midiBuffer;
    int numChannels = 0;
    int blockSize = 0;
    bool prepared = false;
};
