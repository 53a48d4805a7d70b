#include "dsp/blocks/delay/SmoothedDelayLine.h"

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

    smoothedDelay.reset ((int) std::floor (juce::jmax (sampleRate, 44100.0)));
    smoothedDelay.setCurrentAndTargetValue (delayInUse * unitsPerSample);
}

void SmoothedDelayLine::setDelay (double delayInSamples) noexcept
{
    if (std::isnan (delayInSamples))
        delayInSamples = 0.0;

    const auto limited = juce::jlimit (0.0, (double) (totalSize - 1), delayInSamples);
    requestedDelay.store ((int) ((float) std::floor (limited) * (float) unitsPerSample));
}

void SmoothedDelayLine::pushSample (int channel, float sample) noexcept
{
    if (! juce::isPositiveAndBelow (channel, (int) writePositions.size()))
        return;

    auto& position = writePositions[(size_t) channel];
    delayBuffer.setSample (channel, position, (double) sample);
    position = (position + totalSize - 1) % totalSize;
}

float SmoothedDelayLine::popSample (int channel) noexcept
{
    // A channel the line was not prepared for has nothing stored.
    if (! juce::isPositiveAndBelow (channel, (int) readPositions.size()))
        return 0.0f;

    // With ramp steps a new target glides from the current value, without steps it jumps.
    const auto target = requestedDelay.load (std::memory_order_relaxed);

    if (target != smoothedDelay.getTargetValue())
        smoothedDelay.setTargetValue (target);

    delayInUse = (int) ((float) smoothedDelay.getNextValue() / (float) unitsPerSample);

    auto& position = readPositions[(size_t) channel];
    const auto result = (float) delayBuffer.getSample (channel, (position + delayInUse) % totalSize);
    position = (position + totalSize - 1) % totalSize;
    return result;
}

float SmoothedDelayLine::pushAndPop (double* stored, int& writePosition, int& readPosition, float sample, int delay) const noexcept
{
    stored[writePosition] = (double) sample;
    writePosition = writePosition == 0 ? totalSize - 1 : writePosition - 1;

    // Both terms are below totalSize, so one subtraction wraps the sum.
    const auto index = readPosition + delay;
    const auto result = (float) stored[index >= totalSize ? index - totalSize : index];
    readPosition = readPosition == 0 ? totalSize - 1 : readPosition - 1;
    return result;
}

void SmoothedDelayLine::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto numChannels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();
    const auto lineChannels = juce::jmin (numChannels, (int) readPositions.size());

    for (int channel = lineChannels; channel < numChannels; ++channel)
        block.getSingleChannelBlock ((size_t) channel).clear();

    if (numSamples == 0 || lineChannels == 0)
        return;

    const auto target = requestedDelay.load (std::memory_order_relaxed);

    if (target != smoothedDelay.getTargetValue())
        smoothedDelay.setTargetValue (target);

    int i = 0;

    // While gliding, the delay takes one step per pop, so the channels go in turn within each sample.
    for (; i < numSamples && smoothedDelay.isSmoothing(); ++i)
    {
        for (int channel = 0; channel < lineChannels; ++channel)
        {
            delayInUse = (int) ((float) smoothedDelay.getNextValue() / (float) unitsPerSample);
            auto* samples = block.getChannelPointer ((size_t) channel);
            samples[i] = pushAndPop (delayBuffer.getWritePointer (channel),
                                     writePositions[(size_t) channel],
                                     readPositions[(size_t) channel],
                                     samples[i],
                                     delayInUse);
        }
    }

    if (i == numSamples)
        return;

    // Settled, every pop reads at the target, so each channel can run on its own.
    delayInUse = (int) ((float) smoothedDelay.getNextValue() / (float) unitsPerSample);

    for (int channel = 0; channel < lineChannels; ++channel)
        processSettled (channel, block.getChannelPointer ((size_t) channel) + i, numSamples - i);
}

void SmoothedDelayLine::processSettled (int channel, float* samples, int numSamples) noexcept
{
    auto* stored = delayBuffer.getWritePointer (channel);
    auto& writePosition = writePositions[(size_t) channel];
    auto& readPosition = readPositions[(size_t) channel];

    while (numSamples > 0)
    {
        const auto sum = readPosition + delayInUse;
        const auto readIndex = sum >= totalSize ? sum - totalSize : sum;

        // A run in which no position wraps, whose reads all come after the writes they would see sample
        // by sample: a slot read at a run's sample is written there at a later one only when the write
        // position is ahead of the read by less than the run.
        auto length = juce::jmin (numSamples, writePosition + 1, readPosition + 1, readIndex + 1);
        const auto ahead = writePosition - readIndex;

        if (ahead > 0)
            length = juce::jmin (length, ahead);

        for (int j = 0; j < length; ++j)
            stored[writePosition - j] = (double) samples[j];

        for (int j = 0; j < length; ++j)
            samples[j] = (float) stored[readIndex - j];

        writePosition = writePosition - length < 0 ? totalSize - 1 : writePosition - length;
        readPosition = readPosition - length < 0 ? totalSize - 1 : readPosition - length;
        samples += length;
        numSamples -= length;
    }
}
