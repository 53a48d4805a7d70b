#include "dsp/blocks/gain/DryWetStage.h"

DryWetStage::DryWetStage()
{
    wetBuffer.clear();
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetLatency (0.0f);
}

void DryWetStage::prepare (double sampleRate, int blockSize, int channels)
{
    wetBuffer.setSize (channels, blockSize);
    wetBuffer.clear();

    // The mixer needs at least one channel and one sample; a stage prepared without them mixes nothing.
    numPreparedChannels = channels;
    applyWetProportion();
    mixer.reset();
    mixer.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, blockSize), (juce::uint32) juce::jmax (1, channels) });
}

void DryWetStage::applyWetProportion() noexcept
{
    const auto proportion = requestedWetProportion.load();

    if (proportion != appliedWetProportion)
    {
        mixer.setWetMixProportion (proportion);
        appliedWetProportion = proportion;
    }
}

void DryWetStage::mixWet (juce::AudioBuffer<float>& dry) noexcept
{
    applyWetProportion();

    // The mixer works on the channels and samples that dry and wet share.
    const auto numChannels = (size_t) juce::jmin (dry.getNumChannels(), wetBuffer.getNumChannels(), numPreparedChannels);
    const auto numSamples = (size_t) juce::jmin (dry.getNumSamples(), wetBuffer.getNumSamples());

    if (numChannels == 0 || numSamples == 0)
        return;

    mixer.pushDrySamples (juce::dsp::AudioBlock<float> (dry).getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples));
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wetBuffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples));

    dry.makeCopyOf (wetBuffer, true);
}
