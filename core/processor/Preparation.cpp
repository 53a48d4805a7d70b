// Construction-time signal settings, and what prepareToPlay sets up for a sample rate and block size.
#include "core/CorvaneAudioProcessor.h"

#include "core/ParameterIDs.h"

void CorvaneAudioProcessor::applyInitialSignalSettings()
{
    const auto setUp = [] (M_417& shaper, bool sineCurve)
    {
        shaper.clearInputs();
        shaper.reset();
        shaper.setSineCurve (sineCurve);
    };

    setUp (*stageAShaper, true);
    stageAShaper->setDrive (0.1f);

    for (size_t i = 0; i < stageBShapers.size(); ++i)
    {
        setUp (*stageBShapers[i], false);
        stageBShapers[i]->setDrive (stageBShaperDrives[i]);
    }

    setUp (*filterSaturationShaper, false);
    filterSaturationShaper->setDrive (filterSaturationDrive);

    setUp (*resonanceShaper, false);
    // The drive stage's level match restarts its gain ramp whenever the shapers' output level changes
    // in its last bit, so these shapers keep the double-precision cubic the ramps were made with.
    for (auto& shaper : driveShapers)
    {
        setUp (*shaper, false);
        shaper->setDoublePrecisionSoftClip (true);
    }

    notchPeakFilters.setHighPassBypassed (false);
    notchPeakFilters.setLowPassBypassed (false);

    for (auto& filter : hpfFilters)
    {
        filter.reset();
        filter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    }

    for (auto& filter : lpfFilters)
    {
        filter.reset();
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    }

    follower1.reset();
    follower2.reset();
    applyFollowerTimes();

    resetHarmonicShapers();

    notchPeakFilters.prepare (sampleRateHz, blockSize, 1);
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

    configureSaturationCircuit1 (sampleRateHz, blockSize);
    configureCompressorCircuit (sampleRateHz, blockSize);
    configureSaturationCircuit2 (sampleRateHz, blockSize);
    configureSaturationCircuit3 (sampleRateHz, blockSize);
    configureSaturationCircuit4 (sampleRateHz, blockSize);

    // The low-pass cutoff stays below the Nyquist frequency (20000 Hz at 44100 Hz).
    const auto nyquistLimit = getSampleRate() / (double) 2.205f;
    if (hcut.load() > nyquistLimit)
        hcut.exchange ((float) nyquistLimit);
    if (const auto maximum = lpfMaxFrequency.load(); hcut.load() > maximum)
        hcut.exchange (maximum);

    lpfBaseFrequency = hcut.load();
    hpfBaseFrequency = lcut.load();
    np1BaseFrequency = np1.load();
    np2BaseFrequency = np2.load();

    outputSection.prepare (spec, outputChannels);
    outputSection.setDryMix (mix.load());

    prepareHpfPair (sampleRateHz, blockSize);
    setHpfPairCutoff (lcut.load());
    prepareLpfPair (sampleRateHz, blockSize);
    setLpfPairCutoff (hcut.load());

    notchPeakFilters.prepare (sampleRate, blockSize, inputChannels);
    notchPeakFilters.setHighPass (limitBelowNyquist (lcut.load()));
    setHpfPairCutoff (lcut.load());
    notchPeakFilters.setLowPass (limitBelowNyquist (hcut.load()));
    setLpfPairCutoff (hcut.load());

    notchPeakFilters.setNotchPeak1 (limitBelowNyquist (np1.load()), (unsigned int) np1CurveType.load(), 5.0f, (int) peaktype1.load() != 0, (int) mubtn.load() != 0);
    notchPeakFilters.setNotchPeak2 (limitBelowNyquist (np2.load()), (unsigned int) np2CurveType.load(), 5.0f, (int) peaktype2.load() != 0, (int) mubtn.load() != 0);
    notchPeakFilters.setNotchPeak1Bypassed (rio1.load() < 0.5f);
    notchPeakFilters.setNotchPeak2Bypassed (rio2.load() < 0.5f);

    updateRampLengths (sampleRateHz);

    // A follower's detector takes the main input or the sidechain, whichever is wider.
    const auto sidechainChannels = getBusCount (true) > 1 ? juce::jmax (0, getChannelCountOfBus (true, 1)) : 0;
    const auto detectorChannels = juce::jmax (1, inputChannels, outputChannels, sidechainChannels);

    follower1.prepare (spec, detectorChannels);
    parameterChanged (ParameterIDs::amount, amount.load());
    follower2.prepare (spec, detectorChannels);
    parameterChanged (ParameterIDs::amount2, amount2.load());
    applyFollowerTimes();

    applyResonanceShaperDrive (hcutres.load(), lpfResRangeEnd);

    outputSection.setOutputGainImmediately (moutvol.load());

    const auto driveRampSteps = (int) std::floor (sampleRate * (double) 0.1f);

    for (auto* oversamplers : { &oversamplersA, &oversamplersB })
        for (size_t i = 0; i < oversamplers->size(); ++i)
            (*oversamplers)[i]->initProcessing ((size_t) blockSize << (i + 1));

    for (auto* own : { ownOversamplerA.get(), ownOversamplerB.get() })
    {
        own->setFactor (2.0f);
        own->prepare ((float) sampleRate, blockSize, inputChannels);
    }

    for (auto* oversampled : { &ownOversampledBufferA, &ownOversampledBufferB })
        if (oversampled->getNumChannels() != outputChannels || oversampled->getNumSamples() != blockSize * 2)
            oversampled->setSize (outputChannels, blockSize * 2);

    // The latency lines are sized for the longest latency once here, so that switching the
    // oversampling while the plug-in runs never allocates.
    auto longestLatency = ownOversamplerLatency;
    for (auto& oversampler : oversamplersA)
        longestLatency = juce::jmax (longestLatency, (int) oversampler->getLatencyInSamples());
    latencyDelayA.prepareWithDelaySamples (spec, longestLatency);
    latencyDelayB.prepareWithDelaySamples (spec, longestLatency);

    updateOversampling();

    updateDriveSpread (drive.load());

    driveLevelSmoother.reset (driveRampSteps);
    driveLevelSmoother.setCurrentAndTargetValue (0.0f);

    prepareHpfResonance (sampleRateHz, blockSize, inputChannels);
    prepareLpfResonance (sampleRateHz, blockSize, inputChannels);

    updateHarmonicDrive();

    for (const auto* id : { &ParameterIDs::hcut, &ParameterIDs::lcut, &ParameterIDs::np1, &ParameterIDs::np2, &ParameterIDs::envsw, &ParameterIDs::envsw2, &ParameterIDs::amount, &ParameterIDs::amount2, &ParameterIDs::np1st, &ParameterIDs::np2st, &ParameterIDs::lcslope, &ParameterIDs::hcslope })
        redeliver (*id);

    abSwitchRamp.prepare ({ (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) inputChannels });
    abSwitchRamp.setRampSeconds (0.000125f);
    abSwitchRamp.setReturnMode();
    abSwitchRamp.setHoldAtDip (true);

    const auto bufferChannels = juce::jmax (1, inputChannels, outputChannels);
    prepareBlockBuffers (bufferChannels, blockSize);
}

void CorvaneAudioProcessor::prepareBlockBuffers (int numChannels, int numSamples)
{
    const auto sidechainChannels = getBusCount (true) > 1 ? juce::jmax (0, getChannelCountOfBus (true, 1)) : 0;

    for (auto* buffer : { &workBuffer, &fadeBuffer, &dryInputBuffer, &filterSaturationBuffer, &harmonicBufferA, &harmonicBufferB, &circuitBuffers[0], &circuitBuffers[1], &circuitBuffers[2] })
        buffer->setSize (numChannels, numSamples, false, true, true);

    sidechainBuffer.setSize (juce::jmax (1, sidechainChannels), numSamples, false, true, true);
}
