/*
 * Scales each block by a linear ramp from the last block's gain to the current gain, times scale.
 */
#include "dsp/SmoothedGain.h"

void SmoothedGain::setGainImmediately (float newGain) noexcept
{
    previousGain.store (newGain);
    gain.store (newGain);
}

void SmoothedGain::applyTo (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto target = gain.load();
    buffer.applyGainRamp (0, buffer.getNumSamples(), previousGain.load() * scale, target * scale);
    previousGain.store (target);
}
