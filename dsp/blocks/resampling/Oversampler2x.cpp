/*
 * Raises a block's rate by holding each sample through one zero-order-hold interpolator per
 * channel, then brings it back down through one FIR decimator per channel, at most two. prepare
 * must run first: it sizes the shared oversampled buffer and designs the decimators that processUp
 * and processDown then use.
 */
#include "dsp/blocks/resampling/Oversampler2x.h"

void Oversampler2x::prepare (float sampleRate, int blockSize, int channels)
{
    channels = juce::jmax (0, channels);
    blockSize = juce::jmax (0, blockSize);

    interpolators.clear();

    for (int i = 0; i < channels; ++i)
        interpolators.add (new juce::Interpolators::ZeroOrderHold())->reset();

    oversampledBuffer.setSize (channels, (int) ((float) blockSize * factor));
    oversampledBuffer.clear();

    // At 48 kHz the cutoff is 0.43 x 48000 = 20640 Hz for an 80th-order filter. decimator1 is
    // designed only when exactly two channels are prepared.
    const auto cutoff = sampleRate * cutoffFraction;
    decimator0.design (sampleRate, cutoff, 2, filterOrder);

    if (channels == 2)
        decimator1.design (sampleRate, cutoff, 2, filterOrder);
}

void Oversampler2x::processUp (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output) noexcept
{
    oversampledBuffer.clear();

    // More channels or samples than prepared would overrun the buffer: those are left out.
    const auto numChannels = juce::jmin (input.getNumChannels(), interpolators.size());
    // For example, when prepared for 512 samples at factor 2, a 300-sample input fills 600 of the
    // buffer's 1024 samples. The rest stay zero from the clear above, and output still receives
    // all 1024.
    const auto numOversampled = juce::jmin ((int) ((float) input.getNumSamples() * factor), oversampledBuffer.getNumSamples());
    jassert (numChannels == input.getNumChannels());

    for (int ch = 0; ch < numChannels; ++ch)
        interpolators.getUnchecked (ch)->process (inverseFactor, input.getReadPointer (ch), oversampledBuffer.getWritePointer (ch), numOversampled);

    output.makeCopyOf (oversampledBuffer, true);
}

void Oversampler2x::processDown (juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& oversampled) noexcept
{
    const auto numChannels = oversampled.getNumChannels();

    if (numChannels != 1 && numChannels != 2)
        return;

    // Each output sample takes two oversampled ones. The decimators are indexed by channel, so
    // only channels 0 and 1 are ever reached.
    const auto numSamples = juce::jmin (output.getNumSamples(), oversampled.getNumSamples() / 2);
    FirDecimator* decimators[] = { &decimator0, &decimator1 };

    for (int ch = 0; ch < juce::jmin (numChannels, output.getNumChannels()); ++ch)
        decimators[ch]->process (oversampled.getReadPointer (ch), output.getWritePointer (ch), numSamples);
}

void Oversampler2x::setFactor (float newFactor) noexcept
{
    factor = newFactor;
    inverseFactor = 1.0f / newFactor;
}
