/*
 * Tunes one cascade stage as a notch, band-pass or bell at a frequency moved by a smoother that
 * takes one step per block. The setters store the base frequency, curve, peak type and Q, and
 * follow retargets the smoother from an envelope level. advanceFrequency steps the smoother and
 * retunes only when the value moved. Every retune goes through tuneStage, which records its
 * frequency first, so setCurve can retune at the last frequency given.
 */
#include "dsp/sections/BandFilter.h"

namespace
{
using Designs = juce::dsp::IIR::ArrayCoefficients<float>;

// The Q of each curve for each slope of the neighbouring cutoff filter ("12dB", "24dB", "18dB"). A notch
// takes its first Q with the "BP" peak type, its second with "Bell".
struct CurveQ
{
    float q, bellQ;
};

const CurveQ curveQs[6][3] {
    { { 8.0f, 2.871f }, { 15.0f, 4.783f }, { 20.0f, 3.827f } },
    { { 4.36f, 1.414f }, { 5.76f, 2.355f }, { 11.54f, 1.884f } },
    { { 1.414f, 0.667f }, { 2.871f, 1.111f }, { 2.0f, 0.889f } },
    { { 0.9f, 0.9f }, { 1.8f, 1.8f }, { 1.2f, 1.2f } },
    { { 3.3f, 3.3f }, { 6.6f, 6.6f }, { 5.0f, 5.0f } },
    { { 8.5f, 8.5f }, { 15.0f, 15.0f }, { 10.0f, 10.0f } },
};

// The Q the band takes when prepared, until its curve is delivered.
constexpr float preparedQ = 5.0f;
} // namespace

BandFilter::BandFilter()
{
    // Prepared for one channel at first, so that settings delivered before the host prepares take effect.
    stage.prepare ({ stageSampleRate, 1024, 1 });
    stage.reset();
}

void BandFilter::prepare (const juce::dsp::ProcessSpec& spec, float frequency)
{
    baseFrequency = frequency;
    sampleRateHz = (int) spec.sampleRate;
    stageSampleRate = spec.sampleRate;

    stage.prepare (spec);
    reset();

    // The stored q is not used here, so a band re-prepared after its curve was set takes a Q of 5
    // until its curve is delivered again.
    tuneStage (limitBelowNyquist (frequency), (unsigned int) curveType.load(), preparedQ);
}

void BandFilter::reset() noexcept
{
    stage.reset();
}

void BandFilter::setFrequency (float frequency) noexcept
{
    frequencySmoother.setTargetValue (frequency);
    baseFrequency = frequency;
}

void BandFilter::setGlide (float seconds, int sampleRate, float frequency) noexcept
{
    // The smoother steps once per advanceFrequency call, so 0.05 s at 44100 Hz is 2205 steps, that
    // is, 2205 blocks.
    frequencySmoother.reset ((int) std::floor ((double) seconds * sampleRate));
    frequencySmoother.setCurrentAndTargetValue (frequency);
}

void BandFilter::follow (float level, float amount, int direction, bool followerOn) noexcept
{
    const float base = baseFrequency.load();
    // E.g. level 0.2, amount 0.5, base 1000 Hz: 0.5 × 10000 × 0.2 + 1000 = 2000 Hz, kept within 20
    // Hz to 20 kHz.
    const auto f = limitToRange (direction != 0 ? amount * 10000.0f * level + base : base);
    frequencySmoother.setTargetValue (followerOn ? f : base);
}

void BandFilter::setCurve (float value, float cutoffSlope) noexcept
{
    const auto curve = (int) value;

    if (curve < 0 || curve > 5)
        return;

    curveType = curve;

    if (cutoffSlope == 0.0f || cutoffSlope == 1.0f || cutoffSlope == 2.0f)
    {
        const auto& cell = curveQs[(size_t) curve][(size_t) cutoffSlope];
        const auto newQ = curve <= 2 && peakType != 0.0f ? cell.bellQ : cell.q;
        tuneStage (stageFrequency.load(), (unsigned int) curve, newQ);
        // Kept so that later smoother retunes in advanceFrequency use this Q.
        q = newQ;
    }
}

void BandFilter::advanceFrequency() noexcept
{
    const auto next = frequencySmoother.getNextValue();

    // appliedFrequency starts at -1, so the first call always tunes; once the glide settles,
    // coefficients are no longer recomputed.
    if (next != appliedFrequency)
    {
        tuneStage (limitBelowNyquist (next), (unsigned int) curveType.load(), q);
        appliedFrequency = next;
    }

    displayFrequency = frequencySmoother.getCurrentValue();
}

float BandFilter::getDisplayPosition (bool following, bool decadeOn, float decade) const noexcept
{
    const auto frequency = following ? displayFrequency.load() : baseFrequency.load();

    if (! decadeOn)
        return (frequency - minFrequency) / (maxFrequency - minFrequency);

    const auto low = decade == 0.0f ? 20.0f : (decade == 1.0f ? 200.0f : 2000.0f);
    // E.g. decade 1 (200 Hz to 2 kHz) at 1100 Hz: (1100 - 200) / 1800 = 0.5.
    return (juce::jlimit (low, low * 10.0f, frequency) - low) / (low * 9.0f);
}

void BandFilter::tuneStage (float frequency, unsigned int type, float newQ) noexcept
{
    constexpr unsigned int lastNotchType = 2;
    constexpr unsigned int lastType = 5;

    // Stored before the checks below, so it holds the requested frequency even when the stage is
    // left untuned.
    stageFrequency = frequency;

    if (type > lastType || stageSampleRate <= 0.0)
        return;

    if (type <= lastNotchType)
    {
        setStageCoefficients (stage, Designs::makeNotch (stageSampleRate, frequency, newQ));
        return;
    }

    if (halvedQ)
        newQ *= 0.5f;

    if ((int) peakType != 0)
        setStageCoefficients (stage, Designs::makePeakFilter (stageSampleRate, frequency, newQ, 2.0f));
    else
        setStageCoefficients (stage, Designs::makeBandPass (stageSampleRate, frequency, newQ));
}
