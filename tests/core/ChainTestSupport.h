#pragma once

#include "ScratchFolder.h"
#include "common/TestSignals.h"
#include "core/CorvaneAudioProcessor.h"
#include "core/ProcessorTestAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>

/** A processor on a scratch folder, prepared the way a host wrapper prepares it. */
struct ChainTestProcessor
{
    explicit ChainTestProcessor (double sampleRate = 44100.0, int blockSize = 512, int channels = 2, bool withSidechain = true)
    {
        prepare (sampleRate, blockSize, channels, withSidechain);
    }

    void prepare (double sampleRate, int blockSize, int channels = 2, bool withSidechain = true)
    {
        const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { set, withSidechain ? set : juce::AudioChannelSet::disabled() };
        layout.outputBuses = { set };

        if (! processor.setBusesLayout (layout))
            throw std::runtime_error ("layout refused");

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Delivers a change the way the parameter tree does. */
    void set (const juce::String& id, float value) { processor.parameterChanged (id, value); }

    /** Keeps the slow random drift from touching the chain: held now, and again before every block that
        process() runs, so that two processors given the same input give the same output however long a
        busy machine takes over them. */
    void holdDrift()
    {
        driftHeld = true;
        ProcessorTestAccess::holdDrift (processor);
    }

    /** Runs a buffer (main channels first, then sidechain channels) in blocks of the given size. */
    void process (juce::AudioBuffer<float>& buffer, int block)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += block)
        {
            const auto length = juce::jmin (block, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

            if (driftHeld)
                ProcessorTestAccess::holdDrift (processor);

            processor.processBlock (view, midi);
        }
    }

    int totalChannels() const { return processor.getTotalNumInputChannels(); }

    ScratchFolder scratch;
    CorvaneAudioProcessor processor { scratch.getProcessorFolders() };
    bool driftHeld = false;
};

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

/** True when both buffers have the same shape and every sample is bit-identical. */
inline bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

/** The number of steps a linear smoother takes to reach a new target from its current ramp length
    (counted on a copy, so that the smoother itself stays as it is). */
inline int countRampSteps (juce::SmoothedValue<float> smoother)
{
    smoother.setTargetValue (smoother.getCurrentValue() + 1000.0f);
    int steps = 0;

    while (smoother.isSmoothing() && steps < 1000000)
    {
        smoother.getNextValue();
        ++steps;
    }

    return steps;
}
