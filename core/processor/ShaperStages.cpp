// The shaper stages with their oversampling paths and the latency they add, and the filter saturation.
#include "core/CorvaneAudioProcessor.h"

std::array<std::unique_ptr<HalfBandOversampler>, 3> CorvaneAudioProcessor::createOversamplers() const
{
    const auto channels = (size_t) juce::jmax (1, getMainBusNumInputChannels());
    std::array<std::unique_ptr<HalfBandOversampler>, 3> oversamplers;

    // 2x, 4x and 8x: the framework's maximum-quality equiripple half-bands, bit for bit.
    for (size_t i = 0; i < oversamplers.size(); ++i)
        oversamplers[i] = std::make_unique<HalfBandOversampler> (channels, i + 1);

    return oversamplers;
}

CorvaneAudioProcessor::OversamplingPath CorvaneAudioProcessor::getOversamplingPath() const noexcept
{
    if (x2.load() == 0.0f)
        return OversamplingPath::none;

    const auto type = oversampletype.load();

    if (type == 0.0f)
        return OversamplingPath::own;

    if (type == 1.0f)
        return OversamplingPath::juce2x;

    if (type == 2.0f)
    {
        if (sampleRateHz <= 48000)
            return OversamplingPath::juce8x;

        if (sampleRateHz == 88200 || sampleRateHz == 96000)
            return OversamplingPath::juce4x;
    }

    return OversamplingPath::none;
}

void CorvaneAudioProcessor::setLatencyDelay (BlockDelayLine& line, int samples)
{
    const juce::dsp::ProcessSpec spec { (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, getMainBusNumInputChannels()) };
    line.prepareWithDelaySamples (spec, samples);
    line.setDelaySamples (samples);
}

void CorvaneAudioProcessor::updateOversampling()
{
    // The dry path is delayed by exactly what the oversampled shaper stages add to the wet path, and
    // the host is told the same figure; both follow the path the shaper stages really take.
    auto latencyA = 0, latencyB = 0;

    const auto path = getOversamplingPath();

    switch (path)
    {
        case OversamplingPath::own:
            latencyA = latencyB = ownOversamplerLatency;
            break;

        case OversamplingPath::juce2x:
        case OversamplingPath::juce4x:
        case OversamplingPath::juce8x:
        {
            const auto index = (size_t) path - (size_t) OversamplingPath::juce2x;
            latencyA = (int) oversamplersA[index]->getLatencyInSamples();
            latencyB = (int) oversamplersB[index]->getLatencyInSamples();
            break;
        }

        case OversamplingPath::none:
            break;
    }

    setLatencyDelay (latencyDelayA, latencyA);
    setLatencyDelay (latencyDelayB, latencyB);
    setLatencySamples (latencyA + latencyB);
}

void CorvaneAudioProcessor::runShaperStageA (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        stageAShaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
}

void CorvaneAudioProcessor::runShaperStageA (juce::dsp::AudioBlock<float>& block)
{
    std::array<float*, maxShaperChannels> channels {};
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), maxShaperChannels);

    for (int channel = 0; channel < numChannels; ++channel)
        channels[(size_t) channel] = block.getChannelPointer ((size_t) channel);

    stageAShaper->processFrames (channels.data(), numChannels, (int) block.getNumSamples());
}

void CorvaneAudioProcessor::runShaperStageB (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (auto& shaper : stageBShapers)
            shaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
}

void CorvaneAudioProcessor::runShaperStageB (juce::dsp::AudioBlock<float>& block)
{
    std::array<float*, maxShaperChannels> channels {};
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), maxShaperChannels);

    for (int channel = 0; channel < numChannels; ++channel)
        channels[(size_t) channel] = block.getChannelPointer ((size_t) channel);

    // Each shaper's state sees its own input frame by frame, so the second may run after the first
    // has taken the whole block: the same as passing every sample through both in turn.
    for (auto& shaper : stageBShapers)
        shaper->processFrames (channels.data(), numChannels, (int) block.getNumSamples());
}

template <typename RunOnBuffer, typename RunOnBlock>
void CorvaneAudioProcessor::processShaperStage (juce::AudioBuffer<float>& buffer,
                                                std::array<std::unique_ptr<HalfBandOversampler>, 3>& oversamplers,
                                                Oversampler2x& ownOversampler,
                                                juce::AudioBuffer<float>& ownOversampledBuffer,
                                                RunOnBuffer&& runOnBuffer,
                                                RunOnBlock&& runOnBlock)
{
    const auto path = getOversamplingPath();

    if (x2.load() != 0.0f && path == OversamplingPath::none && oversampletype.load() != 2.0f)
        return; // an unknown oversampling type leaves the stage out

    switch (path)
    {
        case OversamplingPath::none:
            runOnBuffer (buffer);
            break;

        case OversamplingPath::own:
        {
            ownOversampler.processUp (buffer, ownOversampledBuffer);

            // The oversampled buffer always holds a whole prepared block; after a shorter block only
            // its first 2n samples are sound, and the shaper (which keeps state) must see those alone.
            juce::AudioBuffer<float> upsampled (ownOversampledBuffer.getArrayOfWritePointers(),
                                                ownOversampledBuffer.getNumChannels(),
                                                juce::jmin (ownOversampledBuffer.getNumSamples(), buffer.getNumSamples() * 2));
            runOnBuffer (upsampled);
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
            runOnBlock (oversampled);
            oversampler.processSamplesDown (block);
            break;
        }
    }
}

void CorvaneAudioProcessor::processShaperStageA (juce::AudioBuffer<float>& buffer)
{
    processShaperStage (
        buffer,
        oversamplersA,
        *ownOversamplerA,
        ownOversampledBufferA,
        [this] (juce::AudioBuffer<float>& b)
        { runShaperStageA (b); },
        [this] (juce::dsp::AudioBlock<float>& b)
        { runShaperStageA (b); });
}

void CorvaneAudioProcessor::processShaperStageB (juce::AudioBuffer<float>& buffer)
{
    processShaperStage (
        buffer,
        oversamplersB,
        *ownOversamplerB,
        ownOversampledBufferB,
        [this] (juce::AudioBuffer<float>& b)
        { runShaperStageB (b); },
        [this] (juce::dsp::AudioBlock<float>& b)
        { runShaperStageB (b); });
}

void CorvaneAudioProcessor::processFilterSaturation (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        filterSaturationShaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
        resonanceShaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
    }
}

void CorvaneAudioProcessor::addFilterSaturation (juce::AudioBuffer<float>& wet)
{
    const auto numChannels = wet.getNumChannels();
    const auto numSamples = wet.getNumSamples();

    filterSaturationBuffer.makeCopyOf (wet, true);
    processFilterSaturation (filterSaturationBuffer);
    filterSaturationBuffer.applyGain (0.031622775f); // -30 dB

    for (int channel = 0; channel < numChannels; ++channel)
        wet.addFrom (channel, 0, filterSaturationBuffer, channel, 0, numSamples);

    wet.applyGain (0.92257142f);
}
