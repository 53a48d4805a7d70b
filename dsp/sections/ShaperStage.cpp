/*
 * Runs a chain of drive shapers, one per configured drive, either at the host rate or inside one
 * of four oversampling paths: a custom 2x oversampler or the 2x, 4x or 8x half-band oversamplers.
 * choosePath maps the oversampling switch, the type and the sample rate to a path, and
 * setOversamplingPath stores that path and sets latencyDelay to its latency. prepare sizes every
 * oversampler in advance, and process dispatches on the stored path.
 */
#include "dsp/sections/ShaperStage.h"

ShaperStage::ShaperStage (stk::DSPContext& context, const Shaping& shaping, size_t numOversamplerChannels)
    : drives (shaping.drives)
{
    // drives keeps each shaper's base drive in the same order as shapers, which scaleDrives relies
    // on.
    for (const auto drive : drives)
    {
        auto shaper = std::make_unique<DriveShaper> (context);
        shaper->setSineCurve (shaping.sineCurve);
        shaper->setDrive (drive);
        shapers.push_back (std::move (shaper));
    }

    // 2x, 4x and 8x: the framework's maximum-quality equiripple half-bands, bit for bit.
    for (size_t i = 0; i < oversamplers.size(); ++i)
        oversamplers[i] = std::make_unique<HalfBandOversampler> (numOversamplerChannels, i + 1);
}

ShaperStage::OversamplingPath ShaperStage::choosePath (bool oversamplingOn, float type, int sampleRate) noexcept
{
    if (! oversamplingOn)
        return OversamplingPath::none;

    // type is compared exactly, so only 0, 1 and 2 pick a path; any other value gives leftOut, for
    // which process leaves the buffer untouched.
    if (type == 0.0f)
        return OversamplingPath::own;

    if (type == 1.0f)
        return OversamplingPath::juce2x;

    if (type == 2.0f)
    {
        // 8x is taken only up to 48 kHz and 4x only at 88.2 or 96 kHz; at any other rate, such as
        // 192000, type 2 runs the shapers without oversampling.
        if (sampleRate <= 48000)
            return OversamplingPath::juce8x;

        if (sampleRate == 88200 || sampleRate == 96000)
            return OversamplingPath::juce4x;

        return OversamplingPath::none;
    }

    return OversamplingPath::leftOut;
}

void ShaperStage::prepare (const juce::dsp::ProcessSpec& spec, int outputChannels)
{
    const auto blockSize = (int) spec.maximumBlockSize;

    for (size_t i = 0; i < oversamplers.size(); ++i)
        oversamplers[i]->initProcessing ((size_t) blockSize << (i + 1));

    ownOversampler.setFactor (2.0f);
    ownOversampler.prepare ((float) spec.sampleRate, blockSize, (int) spec.numChannels);

    if (ownOversampledBuffer.getNumChannels() != outputChannels || ownOversampledBuffer.getNumSamples() != blockSize * 2)
        ownOversampledBuffer.setSize (outputChannels, blockSize * 2);

    // The delay line is first prepared for the longest latency among all the paths.
    auto longestLatency = ownOversamplerLatency;
    for (auto& oversampler : oversamplers)
        longestLatency = juce::jmax (longestLatency, (int) oversampler->getLatencyInSamples());

    latencyDelay.prepareWithDelaySamples (spec, longestLatency);
    reset();
}

void ShaperStage::reset() noexcept
{
    for (auto& oversampler : oversamplers)
        oversampler->reset();

    latencyDelay.reset();
}

void ShaperStage::setOversamplingPath (OversamplingPath newPath, const juce::dsp::ProcessSpec& spec)
{
    path = newPath;

    switch (path)
    {
        case OversamplingPath::own:
            latencySamples = ownOversamplerLatency;
            break;

        case OversamplingPath::juce2x:
        case OversamplingPath::juce4x:
        case OversamplingPath::juce8x:
            // Indexing by the distance from juce2x requires juce2x, juce4x and juce8x to be
            // consecutive and in that order, matching oversamplers 0, 1 and 2.
            latencySamples = (int) oversamplers[(size_t) path - (size_t) OversamplingPath::juce2x]->getLatencyInSamples();
            break;

        case OversamplingPath::none:
        case OversamplingPath::leftOut:
            latencySamples = 0;
            break;
    }

    // Both the prepared size and the current delay follow the chosen path; none and leftOut give
    // 0.
    latencyDelay.prepareWithDelaySamples (spec, latencySamples);
    latencyDelay.setDelaySamples (latencySamples);
}

void ShaperStage::scaleDrives (float factor) noexcept
{
    // The factor multiplies the stored base drives, so repeated calls do not compound: a factor of
    // 1.1 on a base of 2 always gives 2.2.
    for (size_t i = 0; i < shapers.size(); ++i)
        shapers[i]->setDrive (factor * drives[i]);
}

void ShaperStage::runShapers (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (auto& shaper : shapers)
            shaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
}

void ShaperStage::runShapers (juce::dsp::AudioBlock<float>& block) noexcept
{
    std::array<float*, maxShaperChannels> channels {};
    // Channels beyond maxShaperChannels are not shaped on the half-band paths.
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), maxShaperChannels);

    for (int channel = 0; channel < numChannels; ++channel)
        channels[(size_t) channel] = block.getChannelPointer ((size_t) channel);

    // Each shaper's state sees its own input frame by frame, so the second may run after the first
    // has taken the whole block: the same as passing every sample through both in turn.
    for (auto& shaper : shapers)
        shaper->processFrames (channels.data(), numChannels, (int) block.getNumSamples());
}

void ShaperStage::process (juce::AudioBuffer<float>& buffer) noexcept
{
    switch (path)
    {
        case OversamplingPath::leftOut:
            break;

        case OversamplingPath::none:
            runShapers (buffer);
            break;

        case OversamplingPath::own:
        {
            ownOversampler.processUp (buffer, ownOversampledBuffer);

            // The oversampled buffer always holds a whole prepared block; after a shorter block only
            // its first 2n samples are sound, and the shapers (which keep state) must see those alone.
            juce::AudioBuffer<float> upsampled (ownOversampledBuffer.getArrayOfWritePointers(),
                                                ownOversampledBuffer.getNumChannels(),
                                                juce::jmin (ownOversampledBuffer.getNumSamples(), buffer.getNumSamples() * 2));
            runShapers (upsampled);
            // processDown returns the shaped, oversampled signal to buffer at the host rate.
            ownOversampler.processDown (buffer, ownOversampledBuffer);
            break;
        }

        case OversamplingPath::juce2x:
        case OversamplingPath::juce4x:
        case OversamplingPath::juce8x:
        {
            auto& oversampler = *oversamplers[(size_t) path - (size_t) OversamplingPath::juce2x];
            juce::dsp::AudioBlock<float> block (buffer);
            auto oversampled = oversampler.processSamplesUp (block);
            runShapers (oversampled);
            // block wraps buffer, so the downsampled, shaped signal lands back in the caller's
            // buffer.
            oversampler.processSamplesDown (block);
            break;
        }
    }
}
