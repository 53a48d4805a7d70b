/*
 * Delays whole blocks through a per-channel circular buffer that holds the delay plus one maximum
 * block. prepare and the setters size and clear it. process writes the incoming block at the write
 * position, then reads as many samples from delaySamples behind it. Each copy splits at most once,
 * where it wraps.
 */
#include "dsp/blocks/delay/BlockDelayLine.h"

void BlockDelayLine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // Truncates: 0.001 s at 48000 Hz gives 48 samples. Before any prepare the stored rate is -1,
    // so the result is 0.
    delaySamples = juce::jmax (0, (int) (delaySeconds * spec.sampleRate));
    resizeAndClear();
}

void BlockDelayLine::prepareWithDelaySamples (const juce::dsp::ProcessSpec& newSpec, int samples)
{
    spec = newSpec;
    delaySamples = juce::jmax (0, samples);
    resizeAndClear();
}

void BlockDelayLine::setDelaySeconds (float seconds)
{
    delaySeconds = juce::jmax (0.0f, seconds);
    bypass = ! (seconds > 0.0f);
    prepare (spec);
}

void BlockDelayLine::setDelaySamples (int samples)
{
    bypass = ! (samples > 0);
    prepareWithDelaySamples (spec, samples);
}

void BlockDelayLine::resizeAndClear()
{
    // Example: delay 48 and block 512 give size 560, so a block being written never overwrites
    // samples still waiting to be read.
    size = delaySamples + (int) spec.maximumBlockSize;
    // Keeps its allocation when it is large enough: the oversampling switches re-prepare the line
    // while the plug-in runs, and the processor sizes it for the longest latency in advance.
    delayBuffer.setSize ((int) spec.numChannels, size, false, false, true);
    reset();
}

void BlockDelayLine::reset() noexcept
{
    delayBuffer.clear();
    writePosition = 0;
}

void BlockDelayLine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    if (bypass || size <= 0 || numSamples <= 0)
        return;

    // Longer blocks or more channels than prepared do not fit the line: they pass unchanged.
    jassert (numSamples <= (int) spec.maximumBlockSize && buffer.getNumChannels() <= delayBuffer.getNumChannels());
    if (numSamples > (int) spec.maximumBlockSize)
        return;

    const auto numChannels = juce::jmin (buffer.getNumChannels(), delayBuffer.getNumChannels());
    const auto wrap = [this] (int position)
    { return (position < 0 ? position + size : position) % size; };
    const auto writeStart = wrap (writePosition);
    // Example: size 560, writePosition 0 and delay 48 give readStart 512.
    const auto readStart = wrap (writePosition - delaySamples);
    const auto firstWrite = juce::jmin (numSamples, size - writeStart);
    const auto firstRead = juce::jmin (numSamples, size - readStart);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        auto* line = delayBuffer.getWritePointer (ch);

        std::copy (samples, samples + firstWrite, line + writeStart);
        std::copy (samples + firstWrite, samples + numSamples, line);

        // The read comes after the write, so a delay shorter than the block returns samples of the
        // current block.
        std::copy (line + readStart, line + readStart + firstRead, samples);
        std::copy (line, line + (numSamples - firstRead), samples + firstRead);
    }

    writePosition = (writePosition + numSamples) % size;
}
