// The cutoff and band frequencies: their smoothers, one step per block, and the stepped cutoffs.
#include "core/CorvaneAudioProcessor.h"

namespace
{
// The stepped cutoffs: a frequency below "below" snaps to "frequency".
struct Step
{
    double below, frequency;
};

const Step hpfStepTable[] {
    { 45.0, 20.0 },
    { 85.0, 70.0 },
    { 125.0, 100.0 },
    { 200.0, 150.0 },
    { 375.0, 250.0 },
    { 750.0, 500.0 },
    { 1500.0, 1000.0 },
    { 2500.0, 2000.0 },
    { 4000.0, 3000.0 },
    { 6250.0, 5000.0 },
};

const Step lpfStepTable[] {
    { 250.0, 250.0 },
    { 750.0, 500.0 },
    { 1500.0, 1000.0 },
    { 2500.0, 2000.0 },
    { 3500.0, 3000.0 },
    { 4500.0, 4000.0 },
    { 5500.0, 5000.0 },
    { 6500.0, 6000.0 },
    { 9000.0, 8000.0 },
    { 15000.0, 10000.0 },
};
} // namespace

void CorvaneAudioProcessor::advanceFrequencies()
{
    const auto hpf = hpfFrequencySmoother.getNextValue();

    if (hpf != appliedHpfFrequency)
    {
        const auto f = juce::jlimit (hpfMinFrequency, hpfMaxFrequency, hpf);
        notchPeakFilters.setHighPass (limitBelowNyquist (f));
        setHpfPairCutoff (f);
        updateHpfResonance (sampleRateHz, f);
        appliedHpfFrequency = f;
    }

    const auto lpf = lpfFrequencySmoother.getNextValue();

    if (lpf != appliedLpfFrequency)
    {
        const auto f = juce::jlimit (lpfMinFrequency, lpfMaxFrequency.load(), lpf);
        notchPeakFilters.setLowPass (limitBelowNyquist (f));
        setLpfPairCutoff (f);
        updateLpfResonance (sampleRateHz, f);
        appliedLpfFrequency = f;
    }

    const auto np1Frequency = np1FrequencySmoother.getNextValue();

    if (np1Frequency != appliedNp1Frequency)
    {
        notchPeakFilters.setNotchPeak1 (limitBelowNyquist (np1Frequency), (unsigned int) np1CurveType.load(), np1Q, (int) peaktype1.load() != 0, (int) mubtn.load() != 0);
        appliedNp1Frequency = np1Frequency;
    }

    const auto np2Frequency = np2FrequencySmoother.getNextValue();

    if (np2Frequency != appliedNp2Frequency)
    {
        notchPeakFilters.setNotchPeak2 (limitBelowNyquist (np2Frequency), (unsigned int) np2CurveType.load(), np2Q, (int) peaktype2.load() != 0, (int) mubtn.load() != 0);
        appliedNp2Frequency = np2Frequency;
    }

    hpfDisplayFrequency = hpfFrequencySmoother.getCurrentValue();
    lpfDisplayFrequency = lpfFrequencySmoother.getCurrentValue();
    np1DisplayFrequency = np1FrequencySmoother.getCurrentValue();
    np2DisplayFrequency = np2FrequencySmoother.getCurrentValue();
}

double CorvaneAudioProcessor::snapHpfToStep (double frequency) const
{
    if (stepped.load() == 0.0f)
        return frequency;

    for (const auto& step : hpfStepTable)
        if (frequency < step.below)
            return step.frequency;

    return 7500.0;
}

double CorvaneAudioProcessor::snapLpfToStep (double frequency) const
{
    if (stepped.load() == 0.0f)
        return frequency;

    for (const auto& step : lpfStepTable)
        if (frequency < step.below)
            return step.frequency;

    return lpfMaxFrequency.load();
}

void CorvaneAudioProcessor::updateRampLengths (int sampleRate)
{
    const auto steps = [sampleRate] (float seconds)
    { return (int) std::floor ((double) seconds * sampleRate); };
    const auto ef1On = env1onoff.load() != 0.0f, ef2On = env2onoff.load() != 0.0f;
    const auto muOn = mubtn.load() != 0.0f;
    const auto ef1ToHpf = envsw.load() == 0.0f, ef2ToLpf = envsw2.load() != 0.0f;

    const auto hpfSeconds = ef1On && ef1ToHpf ? (muOn ? muRampSeconds : followerRampSeconds) - envsp1.load() : fastRampSeconds;
    const auto np1Seconds = ef1On && ! ef1ToHpf ? followerRampSeconds - envsp1.load() : fastRampSeconds;
    const auto lpfSeconds = ef2On && ef2ToLpf ? (muOn ? muRampSeconds : followerRampSeconds - 0.0002f) - envsp2.load() : fastRampSeconds;
    const auto np2Seconds = ef2On && ! ef2ToLpf ? followerRampSeconds - envsp2.load() : fastRampSeconds;

    const std::tuple<juce::SmoothedValue<float>&, float, float> smoothers[] {
        { hpfFrequencySmoother, hpfSeconds, lcut.load() },
        { np1FrequencySmoother, np1Seconds, np1.load() },
        { lpfFrequencySmoother, lpfSeconds, hcut.load() },
        { np2FrequencySmoother, np2Seconds, np2.load() },
    };

    for (auto& [smoother, seconds, mirror] : smoothers)
    {
        smoother.reset (steps (seconds));
        smoother.setCurrentAndTargetValue (mirror);
    }
}
