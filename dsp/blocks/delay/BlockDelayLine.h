#pragma once

#include <juce_dsp/juce_dsp.h>

/** A multichannel delay of whole samples that moves whole blocks, for latency alignment.
    Bypassed until it is given a delay above zero.
*/
class BlockDelayLine
{
public:
    BlockDelayLine() = default;

    /** Sizes the line for its delay in seconds at the spec's rate and clears it. */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Sizes the line for the given delay in samples (the delay in seconds is kept) and clears it. */
    void prepareWithDelaySamples (const juce::dsp::ProcessSpec& newSpec, int samples);

    /** Both setters bypass the line for a delay of zero or less and prepare it again with the stored spec. */
    void setDelaySeconds (float seconds);
    void setDelaySamples (int samples);

    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Clears the delayed samples. */
    void reset() noexcept;

    int getDelaySamples() const noexcept { return delaySamples; }
    float getDelaySeconds() const noexcept { return delaySeconds; }
    bool isBypassed() const noexcept { return bypass; }

private:
    void resizeAndClear();

    juce::dsp::ProcessSpec spec { -1.0, 0, 0 };
    juce::AudioBuffer<float> delayBuffer;
    int size = 0;
    int delaySamples = 0;
    float delaySeconds = 0.0f;
    int writePosition = 0;
    bool bypass = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockDelayLine)
};
