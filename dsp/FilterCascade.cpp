/*
 * Drives a cascade of six IIR stages in one pass per block. process snapshots each stage's bypass
 * flag and hands the stages, in stage-set order, to processFilterStages together with the prepared
 * channel count. The setters design coefficients with JUCE's ArrayCoefficients and install them
 * with setStageCoefficients. prepare must come first: until it sets a sample rate, every
 * coefficient setter returns without changing anything.
 */
#include "dsp/FilterCascade.h"

namespace
{
using Designs = juce::dsp::IIR::ArrayCoefficients<float>;

// Q of the second-order section of a third-order Butterworth filter, computed as
// juce::dsp::FilterDesign does it (1 within float precision).
const float thirdOrderSectionQ = static_cast<float> (1.0 / (2.0 * std::cos (juce::MathConstants<double>::pi / 3.0)));
} // namespace

FilterCascade::FilterCascade() = default;

void FilterCascade::prepare (double sampleRate, int blockSize, int channels)
{
    // Negative block sizes and channel counts are clamped to zero; numChannels later limits how
    // many buffer channels are filtered.
    spec = { sampleRate, (juce::uint32) juce::jmax (0, blockSize), (juce::uint32) juce::jmax (0, channels) };

    // Each stage sizes its per-channel state to the channel count and clears it.
    for (auto& stage : stageSet.stages)
        stage.prepare (spec);

    for (auto& stage : stageSet.stages)
        stage.reset();
}

void FilterCascade::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Bypass flags are read once per block, so a change takes effect at the start of the next
    // block.
    std::array<FilterStageRun, FilterStageSet::numStages> runs;

    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = { &stageSet.stages[i], stageSet.bypassed[i].load() };

    // Passing the prepared channel count keeps extra buffer channels unfiltered.
    processFilterStages (runs.data(), (int) runs.size(), buffer, (int) spec.numChannels);
}

// The sections are the ones juce::dsp::FilterDesign::designIIR{High,Low}passHighOrderButterworthMethod
// returns for order 3 (first-order section first), built from the same JUCE designs without the
// allocations of that call, because the cutoff smoothing and the drift retune these stages per block.
void FilterCascade::setHighPass (float frequency) noexcept
{
    // With no sample rate yet, the stages keep whatever coefficients they already have.
    if (spec.sampleRate <= 0.0)
        return;

    setStageCoefficients (stageSet.stages[FilterStageSet::highPassA], Designs::makeFirstOrderHighPass (spec.sampleRate, frequency));
    // 2 · cos (π/3) is 1, so the section's Q is 1 and the two sections together form the
    // third-order Butterworth response.
    setStageCoefficients (stageSet.stages[FilterStageSet::highPassB], Designs::makeHighPass (spec.sampleRate, frequency, thirdOrderSectionQ));
}

void FilterCascade::setLowPass (float frequency) noexcept
{
    if (spec.sampleRate <= 0.0)
        return;

    setStageCoefficients (stageSet.stages[FilterStageSet::lowPassA], Designs::makeFirstOrderLowPass (spec.sampleRate, frequency));
    setStageCoefficients (stageSet.stages[FilterStageSet::lowPassB], Designs::makeLowPass (spec.sampleRate, frequency, thirdOrderSectionQ));
}

void FilterCascade::setHighPassBypassed (bool shouldBeBypassed) noexcept
{
    // Both sections of the high-pass switch together, so a single call never leaves one half of
    // the third-order filter running.
    stageSet.bypassed[FilterStageSet::highPassA].store (shouldBeBypassed);
    stageSet.bypassed[FilterStageSet::highPassB].store (shouldBeBypassed);
}

void FilterCascade::setLowPassBypassed (bool shouldBeBypassed) noexcept
{
    stageSet.bypassed[FilterStageSet::lowPassA].store (shouldBeBypassed);
    stageSet.bypassed[FilterStageSet::lowPassB].store (shouldBeBypassed);
}

void FilterCascade::setNotchPeak1Bypassed (bool shouldBeBypassed) noexcept
{
    stageSet.bypassed[FilterStageSet::notchPeak1].store (shouldBeBypassed);
}

void FilterCascade::setNotchPeak2Bypassed (bool shouldBeBypassed) noexcept
{
    stageSet.bypassed[FilterStageSet::notchPeak2].store (shouldBeBypassed);
}

void FilterCascade::setNotchPeak1 (float frequency, unsigned int type, float q, bool bell, bool halveQ) noexcept
{
    // The frequency is stored even when the type is out of range or no sample rate is set, so the
    // getters report it regardless.
    notchPeak1Frequency.store (frequency);
    setNotchPeak (stageSet.stages[FilterStageSet::notchPeak1], frequency, type, q, bell, halveQ);
}

void FilterCascade::setNotchPeak2 (float frequency, unsigned int type, float q, bool bell, bool halveQ) noexcept
{
    notchPeak2Frequency.store (frequency);
    setNotchPeak (stageSet.stages[FilterStageSet::notchPeak2], frequency, type, q, bell, halveQ);
}

void FilterCascade::setNotchPeak (FilterStage& stage, float frequency, unsigned int type, float q, bool bell, bool halveQ) noexcept
{
    // Example: type 4 with q 2, halveQ and bell set gives a peak filter of linear gain 2 and Q 1;
    // type 1 gives a notch with q 2 as is, ignoring bell and halveQ.
    constexpr unsigned int lastNotchType = 2;
    constexpr unsigned int lastType = 5;

    // An unknown type, or a call before prepare, leaves the stage's coefficients untouched.
    if (type > lastType || spec.sampleRate <= 0.0)
        return;

    if (type <= lastNotchType)
    {
        setStageCoefficients (stage, Designs::makeNotch (spec.sampleRate, frequency, q));
        return;
    }

    if (halveQ)
        q *= 0.5f;

    // The gain factor 2 is linear, as makePeakFilter takes it.
    if (bell)
        setStageCoefficients (stage, Designs::makePeakFilter (spec.sampleRate, frequency, q, 2.0f));
    else
        setStageCoefficients (stage, Designs::makeBandPass (spec.sampleRate, frequency, q));
}
