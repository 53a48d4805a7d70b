// The wet path's output stages: dry bleed and limiter, output delay, crossfeed, and the dry/wet mix.
#include "core/CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::addDryBleedAndLimit (juce::AudioBuffer<float>& wet)
{
    const auto numChannels = wet.getNumChannels();
    const auto numSamples = wet.getNumSamples();

    // The dry input is added at -55 dB (about 0.00178 in gain), and only into channels both
    // buffers have. Any extra wet channels get none.
    dryBleedBuffer.makeCopyOf (dryInputBuffer, true);

    for (int channel = 0; channel < juce::jmin (numChannels, dryBleedBuffer.getNumChannels()); ++channel)
        wet.addFrom (channel, 0, dryBleedBuffer, channel, 0, numSamples, juce::Decibels::decibelsToGain (-55.0f, -100.0f));

    // The two fixed gains multiply to about 0.569, and both are applied before the limiter.
    wet.applyGain (0.90157115f);
    wet.applyGain (0.63095737f);
    outputLimiter.process (juce::dsp::AudioBlock<float> (wet));

    // Even after the limiter, every sample is clipped to ±5.5.
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::clip (wet.getWritePointer (channel), wet.getReadPointer (channel), -5.5f, 5.5f, numSamples);
}

void CorvaneAudioProcessor::processOutputDelay (juce::AudioBuffer<float>& buffer)
{
    outputDelay.process (juce::dsp::AudioBlock<float> (buffer));
}

void CorvaneAudioProcessor::invertPolarity (juce::AudioBuffer<float>& buffer)
{
    buffer.applyGain (-1.0f);
}

void CorvaneAudioProcessor::addCrossfeed (juce::AudioBuffer<float>& wet)
{
    // Crossfeed needs at least two input channels and a nonzero range2.
    if (getMainBusNumInputChannels() <= 1 || range2.load() == 0.0f)
        return;

    const auto numChannels = wet.getNumChannels();
    const auto numSamples = wet.getNumSamples();

    // Working on a copy means each mirror channel reads only signal from before the additions
    // below.
    crossfeedBuffer.makeCopyOf (wet, true);
    processCrossfeedShaper (crossfeedBuffer);

    juce::dsp::AudioBlock<float> crossfeedBlock (crossfeedBuffer);
    crossfeedLowPass.process (juce::dsp::ProcessContextReplacing<float> (crossfeedBlock));
    crossfeedHighPass.process (juce::dsp::ProcessContextReplacing<float> (crossfeedBlock));

    // The level runs from -100 dB at drive 0 to -55 dB at drive 1, and at -100 dB the gain is
    // forced to 0. Drive 0.5 gives -77.5 dB, about 0.00013.
    const auto level = drive.load() * 45.0f - 100.0f;
    crossfeedBuffer.applyGain (level > -100.0f ? std::pow (10.0f, 0.05f * level) : 0.0f);

    // Each channel takes the shaped, band-limited signal of its mirror channel.
    for (int channel = 0; channel < numChannels; ++channel)
        wet.addFrom (numChannels - 1 - channel, 0, crossfeedBuffer, channel, 0, numSamples);
}

void CorvaneAudioProcessor::mixDryIntoWet (juce::AudioBuffer<float>& wet)
{
    // The wet signal is handed over first, because wet is overwritten by the mixed result at the
    // end.
    dryWetStage->getWetBuffer().makeCopyOf (wet, true);

    if (x2.load() > 0.5f)
    {
        // The dry delays run only while x2 is above 0.5.
        stageA.processDryDelay (dryInputBuffer);
        stageB.processDryDelay (dryInputBuffer);
    }

    if (dphase.load() != 0.0f)
        invertPolarity (dryInputBuffer);

    // The mix is written into the dry buffer, which then replaces wet.
    dryWetStage->mixWet (dryInputBuffer);
    wet.makeCopyOf (dryInputBuffer, true);
}
