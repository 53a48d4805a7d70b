// Construction-time signal settings, and what prepareToPlay sets up for a sample rate and block size.
#include "core/CorvaneAudioProcessor.h"

#include "core/ParameterIDs.h"

void CorvaneAudioProcessor::applyInitialSignalSettings()
{
    // The followers are reset before their times are applied.
    follower1.reset();
    follower2.reset();
    applyFollowerTimes();
}

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The lock is held for all of preparation, so no parameter change lands halfway through. The
    // parameterChanged and redeliver calls below take the same recursive lock again.
    const juce::ScopedLock lock (getCallbackLock());

    // At least one sample per block and no negative channel counts, so the spec and buffer sizes
    // below stay valid.
    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    const auto inputChannels = juce::jmax (0, getMainBusNumInputChannels());
    const auto outputChannels = juce::jmax (0, getMainBusNumOutputChannels());
    // The spec carries the input channel count, while several sections below also receive the
    // output count.
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) inputChannels };

    dspContext.setSampleRate (sampleRate);
    dspContext.setRateDivisor (1);

    sampleRateHz = (int) sampleRate;
    blockSize = samplesPerBlock;

    driveSection.prepare (spec, outputChannels, dryWetMix.load());

    // The low-pass cutoff stays below the Nyquist frequency (20000 Hz at 44100 Hz).
    const auto nyquistLimit = getSampleRate() / (double) 2.205f;
    if (lowPassCutoff.load() > nyquistLimit)
        lowPassCutoff.exchange ((float) nyquistLimit);
    if (const auto maximum = lowPass.getMaxFrequency(); lowPassCutoff.load() > maximum)
        lowPassCutoff.exchange (maximum);

    outputSection.prepare (spec, outputChannels);
    outputSection.setDryMix (dryWetMix.load());

    highPass.prepare (spec, outputChannels, highPassCutoff.load());
    lowPass.prepare (spec, outputChannels, lowPassCutoff.load());

    band1.prepare (spec, band1Frequency.load());
    band2.prepare (spec, band2Frequency.load());
    // Each band's bypass follows its stored switch, below 0.5 meaning bypassed, as in the rio
    // handlers.
    band1.setBypassed (band1On.load() < 0.5f);
    band2.setBypassed (band2On.load() < 0.5f);

    updateRampLengths (sampleRateHz);

    // A follower's detector takes the main input or the sidechain, whichever is wider.
    const auto sidechainChannels = getBusCount (true) > 1 ? juce::jmax (0, getChannelCountOfBus (true, 1)) : 0;
    const auto detectorChannels = juce::jmax (1, inputChannels, outputChannels, sidechainChannels);

    follower1.prepare (spec, detectorChannels);
    // Each amount is replayed straight after its follower is prepared.
    parameterChanged (ParameterIDs::amount, follower1Amount.load());
    follower2.prepare (spec, detectorChannels);
    parameterChanged (ParameterIDs::amount2, follower2Amount.load());
    applyFollowerTimes();

    filterSaturation.setResonanceDrive (lowPass.getResonanceShaperDrive (lowPassResonance.load()));

    outputSection.setOutputGainImmediately (wetOutputGainDb.load());

    stageA.prepare (spec, outputChannels);
    stageB.prepare (spec, outputChannels);
    updateOversampling();

    // These are replayed in this order once every section is prepared. hcut goes first so its
    // limit to the low-pass maximum is reapplied, and the two slopes replay the band curves once
    // more.
    for (const auto* id : { &ParameterIDs::hcut, &ParameterIDs::lcut, &ParameterIDs::np1, &ParameterIDs::np2, &ParameterIDs::envsw, &ParameterIDs::envsw2, &ParameterIDs::amount, &ParameterIDs::amount2, &ParameterIDs::np1st, &ParameterIDs::np2st, &ParameterIDs::lcslope, &ParameterIDs::hcslope })
        redeliver (*id);

    abSwitchRamp.prepare ({ (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) inputChannels });
    abSwitchRamp.setRampSeconds (0.000125f);
    abSwitchRamp.setReturnMode();
    abSwitchRamp.setHoldAtDip (true);

    // The block buffers get at least one channel and the larger of the input and output counts.
    const auto bufferChannels = juce::jmax (1, inputChannels, outputChannels);
    prepareBlockBuffers (bufferChannels, sidechainChannels, blockSize);
    filterSaturation.prepare (spec, outputChannels);
}

void CorvaneAudioProcessor::prepareBlockBuffers (int numChannels, int sidechainChannels, int numSamples)
{
    // Old contents are dropped, extra space is cleared, and existing storage is reused when it is
    // large enough.
    for (auto* buffer : { &workBuffer, &fadeBuffer, &dryInputBuffer })
        buffer->setSize (numChannels, numSamples, false, true, true);

    // The sidechain buffer keeps one channel even when there is no sidechain bus.
    sidechainBuffer.setSize (juce::jmax (1, sidechainChannels), numSamples, false, true, true);
}
