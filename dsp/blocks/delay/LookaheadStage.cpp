/*
 * Delays the buffer by one millisecond through a block delay line, but only after lookahead is
 * enabled.
 */
#include "dsp/blocks/delay/LookaheadStage.h"

void LookaheadStage::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    delayLine.setDelaySeconds (lookaheadSeconds);
    delayLine.prepare (spec);
}

void LookaheadStage::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (lookaheadOn)
        delayLine.process (buffer);
}
