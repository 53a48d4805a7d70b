// Construction-time signal settings, and what prepareToPlay sets up for a sample rate and block size.
#include "core/CorvaneAudioProcessor.h"

#include "core/ParameterIDs.h"

#include "dsp/DryMix.h"

void CorvaneAudioProcessor::applyInitialSignalSettings()
{
    const auto setUp = [] (M_417& shaper, bool sineCurve)
    {
        shaper.clearInputs();
        shaper.reset();
        shaper.setSineCurve (sineCurve);
    };

    outputLimiter.reset();
    outputLimiter.setThreshold (-0.5f);
    outputLimiter.update();
    outputLimiter.setRelease (1.0f);
    outputLimiter.update();

    for (auto* dynamics : { ef1Limiter.get(), ef2Limiter.get(), ef1Dynamics.get(), ef2Dynamics.get() })
        dynamics->reset();

    applyFollowerTimes();

    crossfeedLowPass.reset();
    crossfeedLowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    crossfeedHighPass.reset();
    crossfeedHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);

    setUp (*crossfeedShaper, false);
    crossfeedShaper->setDrive (0.606f);
}

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const juce::ScopedLock lock (getCallbackLock());

    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    const auto inputChannels = juce::jmax (0, getMainBusNumInputChannels());
    const auto outputChannels = juce::jmax (0, getMainBusNumOutputChannels());
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) inputChannels };

    dspContext.setSampleRate (sampleRate);
    dspContext.setRateDivisor (1);

    sampleRateHz = (int) sampleRate;
    blockSize = samplesPerBlock;

    driveSection.prepare (spec, outputChannels, mix.load());

    // The low-pass cutoff stays below the Nyquist frequency (20000 Hz at 44100 Hz).
    const auto nyquistLimit = getSampleRate() / (double) 2.205f;
    if (hcut.load() > nyquistLimit)
        hcut.exchange ((float) nyquistLimit);
    if (const auto maximum = lowPass.getMaxFrequency(); hcut.load() > maximum)
        hcut.exchange (maximum);

    dryWetStage->prepare (sampleRate, blockSize, inputChannels);
    setDryMix (*dryWetStage, mix.load());

    highPass.prepare (sampleRate, blockSize, inputChannels, outputChannels, lcut.load());
    lowPass.prepare (sampleRate, blockSize, inputChannels, outputChannels, hcut.load());
    prepareFixedFilters (sampleRateHz, blockSize);

    band1.prepare (sampleRate, blockSize, inputChannels, np1.load());
    band2.prepare (sampleRate, blockSize, inputChannels, np2.load());
    band1.setBypassed (rio1.load() < 0.5f);
    band2.setBypassed (rio2.load() < 0.5f);

    updateRampLengths (sampleRateHz);

    for (auto* limiter : { ef1Limiter.get(), ef2Limiter.get() })
    {
        limiter->prepare (spec);
        limiter->setThreshold (-30.0);
        limiter->update();
        limiter->setAttack (1.0);
        limiter->update();
        limiter->setRelease (1.0);
        limiter->update();
        limiter->setRatio (80.0);
        limiter->update();
    }

    ef1Dynamics->prepare (spec);
    parameterChanged (ParameterIDs::amount, amount.load());
    ef1Dynamics->setRatio (5000.0);
    ef1Dynamics->update();

    ef2Dynamics->prepare (spec);
    parameterChanged (ParameterIDs::amount2, amount2.load());
    ef2Dynamics->setRatio (5000.0);
    ef2Dynamics->update();

    applyFollowerTimes();

    filterSaturation.setResonanceDrive (lowPass.getResonanceShaperDrive (hcutres.load()));

    wetOutputGain->setGainImmediately (moutvol.load() > -100.0f ? std::pow (10.0f, 0.05f * moutvol.load()) : 0.0f);

    outputLimiter.prepare (spec);

    stageA.prepare (spec, outputChannels);
    stageB.prepare (spec, outputChannels);
    updateOversampling();

    outputDelay.prepare (spec);


    for (const auto* id : { &ParameterIDs::hcut, &ParameterIDs::lcut, &ParameterIDs::np1, &ParameterIDs::np2, &ParameterIDs::envsw, &ParameterIDs::envsw2, &ParameterIDs::amount, &ParameterIDs::amount2, &ParameterIDs::np1st, &ParameterIDs::np2st, &ParameterIDs::lcslope, &ParameterIDs::hcslope })
        redeliver (*id);

    abSwitchRamp.prepare ({ (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) inputChannels });
    abSwitchRamp.setRampSeconds (0.000125f);
    abSwitchRamp.setReturnMode();
    abSwitchRamp.setHoldAtDip (true);

    const auto bufferChannels = juce::jmax (1, inputChannels, outputChannels);
    prepareBlockBuffers (bufferChannels, blockSize);
    filterSaturation.prepare (bufferChannels, blockSize);
}

void CorvaneAudioProcessor::prepareBlockBuffers (int numChannels, int numSamples)
{
    const auto sidechainChannels = getBusCount (true) > 1 ? juce::jmax (0, getChannelCountOfBus (true, 1)) : 0;

    for (auto* buffer : { &workBuffer, &fadeBuffer, &dryInputBuffer, &dryBleedBuffer, &crossfeedBuffer })
        buffer->setSize (numChannels, numSamples, false, true, true);

    sidechainBuffer.setSize (juce::jmax (1, sidechainChannels), numSamples, false, true, true);

    for (auto* detector : { &ef1DetectorBuffer, &ef2DetectorBuffer })
        detector->setSize (juce::jmax (numChannels, sidechainChannels), numSamples, false, true, true);
}
