#include "dsp/FilterStage.h"

void processFilterStage (FilterStage& stage, juce::AudioBuffer<float>& buffer, int numPreparedChannels, bool bypassed) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), numPreparedChannels);

    if (numChannels <= 0 || buffer.getNumSamples() <= 0)
        return;

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) buffer.getNumSamples());
    juce::dsp::ProcessContextReplacing<float> context (block);
    context.isBypassed = bypassed;
    stage.process (context);
}
