#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The parameters of a hosted Corvane.vst3 as a host sees them: numbered, each number derived from the
    plug-in's string identifier. Shared by everything that loads the built bundle (the render tool, the
    host tests and the benchmarks). */
class HostedParameters
{
public:
    /** The hosted parameter with the plug-in's string identifier, or nullptr. */
    static juce::AudioProcessorParameter* find (const juce::AudioProcessor& instance, const juce::String& parameterID);
};
