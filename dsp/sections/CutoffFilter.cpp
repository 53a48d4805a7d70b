#include "dsp/sections/CutoffFilter.h"

namespace
{
using Designs = juce::dsp::IIR::ArrayCoefficients<float>;

// Q of the second-order section of a third-order Butterworth filter, computed as
// juce::dsp::FilterDesign does it (1 within float precision).
const float thirdOrderSectionQ = static_cast<float> (1.0 / (2.0 * std::cos (juce::MathConstants<double>::pi / 3.0)));

// The resonance parameter sets the peak's gain factor (0.3 to 15); below unity it is a broad dip.
void tuneResonance (PeakFilter& peak, int sampleRate, float frequency, float resonance, float rangeStart, float rangeEnd)
{
    peak.setFrequency (frequency);
    const auto p = juce::NormalisableRange<float> (rangeStart, rangeEnd, 0.001f, 1.6f).convertTo0to1 (resonance);
    const auto gainFactor = p * 14.7f + 0.3f;
    peak.setGainFactor (gainFactor);
    peak.setQ (gainFactor < 1.0f ? 1.0f : 3.0f);
    peak.setSampleRate (sampleRate);
}

// Falling levels pull the high-pass up steeply and land sooner the higher the amount; rising levels
// push it up along a gentle curve.
CutoffFilter::FollowerMove highPassFollowerMove (float level, float amount, int direction, float base, float, int numSamples)
{
    if (direction == -1)
    {
        const auto ratio = 7500.0f / base;
        return { level * 10000.0f * amount + base, true, (int) (numSamples * 0.001 - (double) ratio * (double) amount * 0.1) };
    }

    if (direction == 1)
        return { juce::NormalisableRange<float> (0.0f, 1.0f, 0.00001f, 0.95f).convertTo0to1 (level) * 5000.0f * amount + base, false, 0 };

    return { base, false, 0 };
}

// The low-pass moves by how much room its base leaves below the maximum, and both ways skips steps.
CutoffFilter::FollowerMove lowPassFollowerMove (float level, float amount, int direction, float base, float maxFrequency, int numSamples)
{
    const auto r = maxFrequency / base;

    if (direction == -1)
    {
        const auto c = r < 9.0f ? 20.0f / r + 9.0f : juce::jmin (20.0f, r);
        return { c * level * 2000.0f * amount + base, true, (int) (numSamples * 0.001 - (double) amount * 0.05 * (double) c) };
    }

    if (direction == 1)
    {
        const auto c = r > 9.0f ? 9.0f - 20.0f / r : r;
        return { level * 15000.0f * amount + base, true, (int) ((double) amount * 0.4 * (double) c + numSamples * 0.001) };
    }

    return { base, false, 0 };
}
} // namespace

const CutoffFilter::Settings CutoffFilter::highPassSettings {
    StateVariableFilter::Type::highpass,
    20.0f,
    7500.0f,
    20.0f,
    0.3f,
    10.0f,
    0.002f,
    { { { 45.0, 20.0 },
        { 85.0, 70.0 },
        { 125.0, 100.0 },
        { 200.0, 150.0 },
        { 375.0, 250.0 },
        { 750.0, 500.0 },
        { 1500.0, 1000.0 },
        { 2500.0, 2000.0 },
        { 4000.0, 3000.0 },
        { 6250.0, 5000.0 } } },
    &Designs::makeFirstOrderHighPass,
    &Designs::makeHighPass,
    &highPassFollowerMove,
};

const CutoffFilter::Settings CutoffFilter::lowPassSettings {
    StateVariableFilter::Type::lowpass,
    40.0f,
    24000.0f,
    20000.0f,
    0.3f,
    10.0f,
    0.002f - 0.0002f, // a little shorter: the low-pass follows faster
    { { { 250.0, 250.0 },
        { 750.0, 500.0 },
        { 1500.0, 1000.0 },
        { 2500.0, 2000.0 },
        { 3500.0, 3000.0 },
        { 4500.0, 4000.0 },
        { 5500.0, 5000.0 },
        { 6500.0, 6000.0 },
        { 9000.0, 8000.0 },
        { 15000.0, 10000.0 } } },
    &Designs::makeFirstOrderLowPass,
    &Designs::makeLowPass,
    &lowPassFollowerMove,
};

CutoffFilter::CutoffFilter (const Settings& settingsToUse)
    : settings (settingsToUse)
    , minFrequency (settings.minFrequency)
    , maxFrequency (settings.maxFrequency)
    , baseFrequency (settings.startFrequency)
    , displayFrequency (settings.startFrequency)
{
    for (auto& filter : pairFilters)
    {
        filter.reset();
        filter.setType (settings.type);
    }

    // The first-order section starts silent like the other, but already at its final order, so that its
    // first coefficients never make the filters re-allocate their state on the audio thread. The stages
    // start prepared for one channel, so that settings delivered before the host prepares take effect.
    *thirdOrderStages[0].state = std::array<float, 4> {};

    for (auto& stage : thirdOrderStages)
        stage.prepare ({ cascadeSampleRate, 1024, 1 });

    for (auto& stage : thirdOrderStages)
        stage.reset();
}

void CutoffFilter::prepare (const juce::dsp::ProcessSpec& spec, int numOutputChannels, float frequency)
{
    baseFrequency = frequency;
    sampleRateHz = (int) spec.sampleRate;
    cascadeSampleRate = spec.sampleRate;

    // The slope's filters are tuned for the rate in whole hertz.
    const juce::dsp::ProcessSpec pairSpec { (double) sampleRateHz, spec.maximumBlockSize, (juce::uint32) juce::jmax (0, numOutputChannels) };

    for (auto& filter : pairFilters)
        filter.prepare (pairSpec);

    setPairCutoff (frequency);

    for (auto& stage : thirdOrderStages)
        stage.prepare (spec);

    // Before the stages are tuned: a stage's state keeps the order it was cleared for.
    reset();

    setThirdOrderCutoff (limitBelowNyquist (frequency));

    resonancePeak.setFrequency (frequency);
    resonancePeak.prepare (sampleRateHz, (int) spec.maximumBlockSize, (int) spec.numChannels);
    resonancePeak.setQ (3.0f);
    tuneResonance (resonancePeak, sampleRateHz, limitBelowNyquist (frequency), resonance, settings.resonanceRangeStart, settings.resonanceRangeEnd);
}

void CutoffFilter::reset() noexcept
{
    for (auto& filter : pairFilters)
        filter.reset();

    for (auto& stage : thirdOrderStages)
        stage.reset();

    resonancePeak.reset();
}

void CutoffFilter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! enabled)
        return;

    juce::dsp::AudioBlock<float> block (buffer);

    switch ((int) slope)
    {
        case 0:
            pairFilters[0].process (juce::dsp::ProcessContextReplacing<float> (block));
            break;
        case 1:
            StateVariableFilter::processInSeries (pairFilters[0], pairFilters[1], block);
            break;
        case 2:
            resonancePeak.process (buffer);
            break;
        default:
            break;
    }
}

std::array<FilterStageRun, 2> CutoffFilter::getThirdOrderRuns() noexcept
{
    const auto bypassed = thirdOrderBypassed.load();
    return { { { &thirdOrderStages[0], bypassed }, { &thirdOrderStages[1], bypassed } } };
}

//==============================================================================
void CutoffFilter::setFrequency (float frequency) noexcept
{
    if (! stepped.load())
        frequencySmoother.setTargetValue (frequency);
    else
        frequencySmoother.setCurrentAndTargetValue (frequency);

    baseFrequency = frequency;
}

void CutoffFilter::setGlide (float seconds, int sampleRate, float frequency) noexcept
{
    frequencySmoother.reset ((int) std::floor ((double) seconds * sampleRate));
    frequencySmoother.setCurrentAndTargetValue (frequency);
}

void CutoffFilter::setResonance (float newResonance) noexcept
{
    resonance = newResonance;

    for (auto& filter : pairFilters)
        filter.setResonance (newResonance);

    // The maximum may have moved below the base frequency since it was set.
    baseFrequency = limitToRange (baseFrequency.load());
    retuneResonancePeak();
}

void CutoffFilter::setEnabled (bool shouldBeEnabled) noexcept
{
    enabled = shouldBeEnabled;
    updateThirdOrderBypass();
}

void CutoffFilter::setSlope (float newSlope) noexcept
{
    slope = newSlope;
    updateThirdOrderBypass();
}

void CutoffFilter::updateThirdOrderBypass() noexcept { thirdOrderBypassed = ! (enabled && slope == 2.0f); }

void CutoffFilter::retuneResonancePeak() noexcept { tuneResonancePeak (baseFrequency.load()); }

//==============================================================================
void CutoffFilter::advanceFrequency() noexcept
{
    const auto next = frequencySmoother.getNextValue();

    if (next != appliedFrequency)
    {
        const auto f = limitToRange (next);
        setThirdOrderCutoff (limitBelowNyquist (f));
        setPairCutoff (f);
        tuneResonancePeak (f);
        appliedFrequency = f;
    }

    displayFrequency = frequencySmoother.getCurrentValue();
}

void CutoffFilter::follow (float level, float amount, int direction, bool followerOn, int numSamples) noexcept
{
    const auto base = baseFrequency.load();
    const auto move = settings.followerMove (level, amount, direction, base, maxFrequency.load(), numSamples);

    if (move.skipsSteps)
        frequencySmoother.skip (move.stepsToSkip);

    followTo (followerOn ? limitToRange (move.frequency) : base);
}

void CutoffFilter::followTo (float frequency) noexcept { frequencySmoother.setTargetValue ((float) snapToStep (frequency)); }

void CutoffFilter::drift (int direction, bool followed) noexcept
{
    const auto f0 = followed ? frequencySmoother.getCurrentValue() : baseFrequency.load();
    const auto rangeStart = settings.resonanceRangeStart, rangeEnd = settings.resonanceRangeEnd;
    applyDriftedCutoff (((resonance - rangeStart) * 0.01f / (rangeEnd - rangeStart)) * f0 * (float) direction + f0);
}

void CutoffFilter::applyDriftedCutoff (float frequency) noexcept
{
    const auto f = limitToRange (frequency);
    setThirdOrderCutoff (limitBelowNyquist (f));
    setPairCutoff (f);
    tuneResonancePeak (f);
}

double CutoffFilter::snapToStep (double frequency) const noexcept
{
    if (! stepped.load())
        return frequency;

    for (const auto& step : settings.steps)
        if (frequency < step.below)
            return step.frequency;

    return maxFrequency.load();
}

float CutoffFilter::getResonanceShaperDrive (float value) const noexcept
{
    const auto rangeEnd = settings.resonanceRangeEnd;
    const auto start = rangeEnd - 1.0f;

    if (value >= start)
        return (value - start) * 0.49f / (rangeEnd - start) + 0.01f;

    return 0.0f;
}

float CutoffFilter::getDisplayPosition (bool following) const noexcept
{
    auto v = baseFrequency.load();

    if (following)
        v = (float) snapToStep (limitToRange (displayFrequency.load()));

    return (v - minFrequency) / (maxFrequency.load() - minFrequency);
}

//==============================================================================
void CutoffFilter::setPairCutoff (float frequency) noexcept
{
    for (auto& filter : pairFilters)
        filter.setCutoffFrequency (limitBelowNyquist (frequency));
}

// The sections are the ones juce::dsp::FilterDesign::designIIR{High,Low}passHighOrderButterworthMethod
// returns for order 3 (first-order section first), built from the same JUCE designs without the
// allocations of that call, because the cutoff smoothing and the drift retune these stages per block.
void CutoffFilter::setThirdOrderCutoff (float frequency) noexcept
{
    if (cascadeSampleRate <= 0.0)
        return;

    setStageCoefficients (thirdOrderStages[0], settings.firstOrderDesign (cascadeSampleRate, frequency));
    setStageCoefficients (thirdOrderStages[1], settings.secondOrderDesign (cascadeSampleRate, frequency, thirdOrderSectionQ));
}

void CutoffFilter::tuneResonancePeak (float frequency) noexcept
{
    tuneResonance (resonancePeak, sampleRateHz, limitBelowNyquist (limitToRange (frequency)), resonance, settings.resonanceRangeStart, settings.resonanceRangeEnd);
}
