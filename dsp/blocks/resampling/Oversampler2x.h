#pragma once

#include "dsp/blocks/resampling/FirDecimator.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Two-times oversampling for one or two channels: up by zero-order hold (every sample repeated),
    down through a Blackman-windowed sinc decimator. Its latency is 20 samples at the base rate.
*/
class Oversampler2x
{
public:
    Oversampler2x() = default;

    /** Creates the interpolators, sizes the oversampled buffer and designs the decimators.
        Must run again when the rate, block size or channel count changes.
    */
    void prepare (float sampleRate, int blockSize, int channels);

    /** Raises the input block to the oversampled rate; output becomes a copy of the whole oversampled
        buffer (blockSize x factor samples per channel).
    */
    void processUp (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output) noexcept;

    /** Brings one or two oversampled channels down into output; other channel counts do nothing. */
    void processDown (juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& oversampled) noexcept;

    void setFactor (float newFactor) noexcept;
    int getFactor() const noexcept { return (int) factor; }

private:
    float factor = 2.0f;
    float inverseFactor = 0.5f;
    float cutoffFraction = 0.43f;
    int filterOrder = 80;
    juce::OwnedArray<juce::Interpolators::ZeroOrderHold> interpolators;
    juce::AudioBuffer<float> oversampledBuffer;
    FirDecimator decimator0;
    FirDecimator decimator1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Oversampler2x)
};
