/*
 * Delays each channel by whole samples in a circular double buffer, and the delay moves linearly
 * to each new request. setDelay stores a target in ten-thousandths of a sample. Each popSample
 * takes one ramp step, truncates it to whole samples and reads that far from its read position.
 * pushSample fills the slots as both positions move down.
 */
#include "dsp/SmoothedDelayLine.h"

SmoothedDelayLine::SmoothedDelayLine (int maximumDelayInSamples)
    : totalSize (juce::jmax (maximumDelayInSamples + 1, 4))
    , smoothedDelay (0)
{
}

void SmoothedDelayLine::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto numChannels = (int) spec.numChannels;
    delayBuffer.setSize (numChannels, totalSize);
    delayBuffer.clear();
    writePositions.assign ((size_t) numChannels, 0);
    readPositions.assign ((size_t) numChannels, 0);
    sampleRate = spec.sampleRate;

    // The ramp length is max (rate, 44100) steps; each popSample call advances it by one step on
    // every channel.
    smoothedDelay.reset ((int) std::floor (juce::jmax (sampleRate, 44100.0)));
    smoothedDelay.setCurrentAndTargetValue (delayInUse * unitsPerSample);
}

void SmoothedDelayLine::setDelay (double delayInSamples) noexcept
{
    if (std::isnan (delayInSamples))
        delayInSamples = 0.0;

    const auto limited = juce::jlimit (0.0, (double) (totalSize - 1), delayInSamples);
    // Example: 12.7 is floored to 12 and stored as 120000.
    requestedDelay.store ((int) ((float) std::floor (limited) * (float) unitsPerSample));
}

void SmoothedDelayLine::pushSample (int channel, float sample) noexcept
{
    if (! juce::isPositiveAndBelow (channel, (int) writePositions.size()))
        return;

    auto& position = writePositions[(size_t) channel];
    delayBuffer.setSample (channel, position, (double) sample);
    // The position moves down and wraps, so with totalSize 4 position 0 goes to 3.
    position = (position + totalSize - 1) % totalSize;
}

float SmoothedDelayLine::popSample (int channel) noexcept
{
    // A channel the line was not prepared for has nothing stored.
    if (! juce::isPositiveAndBelow (channel, (int) readPositions.size()))
        return 0.0f;

    // With ramp steps a new target glides from the current value, without steps it jumps.
    const auto target = requestedDelay.load (std::memory_order_relaxed);

    // Setting the target again would restart the ramp, so this happens only on a change.
    if (target != smoothedDelay.getTargetValue())
        smoothedDelay.setTargetValue (target);

    // Truncation keeps whole samples: a smoothed value of 125000 gives a delay of 12.
    delayInUse = (int) ((float) smoothedDelay.getNextValue() / (float) unitsPerSample);

    auto& position = readPositions[(size_t) channel];
    // With delay 0 this reads the slot that pushSample has just written.
    const auto result = (float) delayBuffer.getSample (channel, (position + delayInUse) % totalSize);
    position = (position + totalSize - 1) % totalSize;
    return result;
}
