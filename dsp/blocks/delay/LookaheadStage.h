/*
 * Declares a stage that holds a one-millisecond block delay line and leaves audio unchanged until
 * enableLookahead is called. The delay line is prepared whether or not lookahead is on.
 */
#pragma once

#include "dsp/blocks/delay/BlockDelayLine.h"

/** A switchable one-millisecond delay of the whole block (whole samples, truncated). */
class LookaheadStage
{
public:
    LookaheadStage() = default;

    void prepare (const juce::dsp::ProcessSpec& newSpec);
    void enableLookahead() noexcept { lookaheadOn = true; }
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /* At 48000 Hz this is 48 samples; at 44100 Hz truncation gives 44. */
    static constexpr float lookaheadSeconds = 0.001f;

private:
    juce::dsp::ProcessSpec spec { -1.0, 0, 0 };
    BlockDelayLine delayLine;
    bool lookaheadOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookaheadStage)
};
