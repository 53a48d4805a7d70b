#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** Uniform noise in [-level, level], reproducible from the seed. */
inline juce::AudioBuffer<float> makeNoise (int channels, int samples, float level, juce::int64 seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * level);

    return buffer;
}

/** The whole content of a file (empty when it cannot be read). */
inline juce::MemoryBlock readAll (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** The file names of a list of files, in order. */
inline juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& f : files)
        names.add (f.getFileName());

    return names;
}
