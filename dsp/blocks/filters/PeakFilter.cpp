/*
 * Keeps one bell stage and its spec. prepare stores the spec, designs the bell from the atomic
 * frequency, Q and gain, then clears the filter state.
 */
#include "dsp/blocks/filters/PeakFilter.h"

void PeakFilter::prepare (double sampleRate, int blockSize, int channels)
{
    // A negative block size or channel count becomes zero.
    spec = { sampleRate, (juce::uint32) juce::jmax (0, blockSize), (juce::uint32) juce::jmax (0, channels) };
    stage.prepare (spec);
    setSampleRate (sampleRate);
    stage.reset();
}

void PeakFilter::setSampleRate (double sampleRate) noexcept
{
    if (sampleRate <= 0.0)
        return;

    setStageCoefficients (stage, juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (sampleRate, frequency.load(), q.load(), gainFactor.load()));
}

void PeakFilter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    processFilterStage (stage, buffer, (int) spec.numChannels, bypassed.load());
}
