/*
 * Applies a gain as one linear ramp per block, from the stored previous gain to the current
 * target, both times scale; each applyTo or takeGains then stores the target as the next block's
 * start.
 */
#include "dsp/blocks/gain/SmoothedGain.h"

#include <algorithm>

void SmoothedGain::setGainImmediately (float newGain) noexcept
{
    // Setting both values the same makes the next block's ramp flat.
    previousGain.store (newGain);
    gain.store (newGain);
}

void SmoothedGain::applyTo (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto target = gain.load();
    buffer.applyGainRamp (0, buffer.getNumSamples(), previousGain.load() * scale, target * scale);
    previousGain.store (target);
}

bool SmoothedGain::takeGains (float* gains, int numSamples) noexcept
{
    const auto target = gain.load();
    auto current = previousGain.load() * scale;
    const auto end = target * scale;
    previousGain.store (target);

    // The same steps as the buffer's gain ramp: a constant factor, or one that grows by an increment.
    if (current == end)
    {
        std::fill (gains, gains + numSamples, current);
        return current != 0.0f;
    }

    // From 0 to 1 over 4 samples: increment 0.25 gives 0, 0.25, 0.5, 0.75, and the next block
    // starts at 1.
    const auto increment = (end - current) / (float) numSamples;

    for (int i = 0; i < numSamples; ++i)
    {
        gains[i] = current;
        current += increment;
    }

    return true;
}
