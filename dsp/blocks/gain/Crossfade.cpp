/*
 * Crossfades into the destination over its block by ramping the destination up from silence and
 * adding a falling copy of the source.
 */
#include "dsp/blocks/gain/Crossfade.h"

void crossfadeInto (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination) noexcept
{
    destination.applyGainRamp (0, destination.getNumSamples(), 0.0f, 1.0f);

    const auto numSamples = juce::jmin (source.getNumSamples(), destination.getNumSamples());
    const auto numChannels = juce::jmin (source.getNumChannels(), destination.getNumChannels());
    // For n = 4, the source gains run 1, 0.75, 0.5, 0.25 while the destination's run 0, 0.25, 0.5,
    // 0.75, so each pair sums to 1.
    const auto decrement = 1.0f / (float) source.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* in = source.getReadPointer (ch);
        auto* out = destination.getWritePointer (ch);
        auto sourceGain = 1.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            out[i] += in[i] * sourceGain;
            sourceGain -= decrement;
        }
    }
}
