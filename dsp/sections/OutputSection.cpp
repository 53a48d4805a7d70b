/*
 * Holds the wet path's final stages as separate calls that the owner sequences: dry bleed with
 * limiting and a ±5.5 clip, the smoothed output delay, the ramped wet gain, a shaped and
 * band-limited crossfeed between mirrored channels, and the dry/wet mix. Each stage that mixes
 * signals first copies into its own buffer (dryBleedBuffer, crossfeedBuffer, or the mix stage's
 * wet buffer), so adding into wet never reads samples it has already altered. prepare must run
 * before any stage, since it sizes those copies and tunes the filters.
 */
#include "dsp/sections/OutputSection.h"

#include "dsp/blocks/gain/DryMix.h"

#include <cmath>

OutputSection::OutputSection (stk::DSPContext& context)
    : crossfeedShaper (context)
{
    // The limiter's threshold and release are fixed here, with update() after each setter so that
    // each change is applied.
    outputLimiter.reset();
    outputLimiter.setThreshold (-0.5f);
    outputLimiter.update();
    outputLimiter.setRelease (1.0f);
    outputLimiter.update();

    crossfeedLowPass.reset();
    crossfeedLowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    crossfeedHighPass.reset();
    crossfeedHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);

    crossfeedShaper.reset();
    crossfeedShaper.setSineCurve (false);
    crossfeedShaper.setDrive (0.606f);
}

void OutputSection::prepare (const juce::dsp::ProcessSpec& spec, int numOutputChannels)
{
    const auto blockSize = (int) spec.maximumBlockSize;
    const auto inputChannels = (int) spec.numChannels;

    dryWetStage.prepare (spec.sampleRate, blockSize, inputChannels);

    // The crossfeed filters run on the output's channels, tuned for the rate in whole hertz.
    const juce::dsp::ProcessSpec crossfeedSpec { (double) (int) spec.sampleRate, spec.maximumBlockSize, (juce::uint32) numOutputChannels };

    crossfeedLowPass.prepare (crossfeedSpec);
    crossfeedLowPass.setCutoffFrequency (11190.0f);

    crossfeedHighPass.prepare (crossfeedSpec);
    crossfeedHighPass.setCutoffFrequency (496.0f);

    outputLimiter.prepare (spec);
    outputDelay.prepare (spec);

    const auto bufferChannels = juce::jmax (1, inputChannels, numOutputChannels);

    for (auto* buffer : { &dryBleedBuffer, &crossfeedBuffer })
        buffer->setSize (bufferChannels, blockSize, false, true, true);

    reset();
}

void OutputSection::reset() noexcept
{
    crossfeedLowPass.reset();
    crossfeedHighPass.reset();
    outputLimiter.reset();
}

void OutputSection::setDryMix (float dry) noexcept
{
    ::setDryMix (dryWetStage, dry);
}

void OutputSection::setOutputGain (float decibels) noexcept
{
    wetOutputGain.setGain (juce::Decibels::decibelsToGain (decibels, -100.0f));
}

void OutputSection::setOutputGainImmediately (float decibels) noexcept
{
    wetOutputGain.setGainImmediately (juce::Decibels::decibelsToGain (decibels, -100.0f));
}

void OutputSection::setDelay (double samples) noexcept
{
    outputDelay.setDelay (samples);
}

void OutputSection::addDryBleedAndLimit (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry)
{
    const auto numChannels = wet.getNumChannels();
    const auto numSamples = wet.getNumSamples();

    dryBleedBuffer.makeCopyOf (dry, true);

    // Only channels present in both wet and dry receive bleed: a mono dry into a stereo wet feeds
    // channel 0 only.
    for (int channel = 0; channel < juce::jmin (numChannels, dryBleedBuffer.getNumChannels()); ++channel)
        wet.addFrom (channel, 0, dryBleedBuffer, channel, 0, numSamples, juce::Decibels::decibelsToGain (-55.0f, -100.0f));

    wet.applyGain (0.90157115f);
    wet.applyGain (0.63095737f);
    outputLimiter.process (juce::dsp::AudioBlock<float> (wet));

    // The hard clip after the limiter bounds every sample to ±5.5, whatever the limiter lets
    // through.
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::clip (wet.getWritePointer (channel), wet.getReadPointer (channel), -5.5f, 5.5f, numSamples);
}

void OutputSection::processDelay (juce::AudioBuffer<float>& buffer)
{
    outputDelay.process (juce::dsp::AudioBlock<float> (buffer));
}

void OutputSection::applyOutputGain (juce::AudioBuffer<float>& wet)
{
    wetOutputGain.applyTo (wet);
}

void OutputSection::addCrossfeed (juce::AudioBuffer<float>& wet, float drive)
{
    const auto numChannels = wet.getNumChannels();
    const auto numSamples = wet.getNumSamples();

    // Shaping a copy leaves wet unchanged until the mirrored add, so each channel receives its
    // mirror's shaped signal and never its own altered samples.
    crossfeedBuffer.makeCopyOf (wet, true);

    for (int channel = 0; channel < crossfeedBuffer.getNumChannels(); ++channel)
        crossfeedShaper.process (crossfeedBuffer.getWritePointer (channel), crossfeedBuffer.getNumSamples());

    juce::dsp::AudioBlock<float> crossfeedBlock (crossfeedBuffer);
    crossfeedLowPass.process (juce::dsp::ProcessContextReplacing<float> (crossfeedBlock));
    crossfeedHighPass.process (juce::dsp::ProcessContextReplacing<float> (crossfeedBlock));

    // Maps drive 0 to 1 onto -100 to -55 dB: drive 0.5 gives -77.5 dB, a gain of about 0.00013,
    // and drive 0 gives exactly -100, which becomes a gain of 0.
    const auto level = drive * 45.0f - 100.0f;
    crossfeedBuffer.applyGain (level > -100.0f ? std::pow (10.0f, 0.05f * level) : 0.0f);

    // Each channel takes the shaped, band-limited signal of its mirror channel.
    for (int channel = 0; channel < numChannels; ++channel)
        wet.addFrom (numChannels - 1 - channel, 0, crossfeedBuffer, channel, 0, numSamples);
}

void OutputSection::mixDryIntoWet (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry)
{
    dryWetStage.getWetBuffer().makeCopyOf (wet, true);

    // The flip changes the caller's dry buffer in place, so dry stays inverted after this call.
    if (dryPolarityInverted.load())
        dry.applyGain (-1.0f);

    dryWetStage.mixWet (dry);
    // The mix ends up in dry, which is then copied into wet.
    wet.makeCopyOf (dry, true);
}
