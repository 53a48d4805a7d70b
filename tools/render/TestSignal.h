#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A stereo test signal for listening to the plug-in without an input file: a decaying chord
    struck every second, a noise burst half-way between the chords, peaks at -6 dBFS.
    The same rate and length always give the same samples. */
class TestSignal
{
public:
    static juce::AudioBuffer<float> generate (double sampleRate, double seconds);
};
