#include "dsp/DynamicsCompressor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Level in dB with a floor of -100 dB (silence reads as the floor).
float gainToDecibels (float gain) noexcept
{
    return gain > 0.0f ? std::max (20.0f * std::log10 (gain), -100.0f) : -100.0f;
}

// Linear gain of a level in dB; the floor of -100 dB and below is silence.
float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}
} // namespace

template <typename SampleType>
DynamicsCompressor<SampleType>::DynamicsCompressor()
{
    update();
}

template <typename SampleType>
void DynamicsCompressor<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    detector.prepare (spec.sampleRate, static_cast<int> (spec.numChannels));
    update();
}

template <typename SampleType>
void DynamicsCompressor<SampleType>::update() noexcept
{
    const auto threshold = thresholdDb.load();

    // Single-precision power in the float version, double in the double version.
    const auto linear = threshold > SampleType (-200) ? std::pow (SampleType (10), threshold / SampleType (20))
                                                      : SampleType (0);
    linearThreshold.store (linear);
    inverseThreshold.store (SampleType (1) / linear);
    inverseRatio.store (SampleType (1) / ratio.load());

    detector.setAttackTime (attack.load());
    detector.setReleaseTime (release.load());
}

template <>
float DynamicsCompressor<float>::processSampleWithKnee (int channel,
                                                        float detectorInput,
                                                        float audioInput,
                                                        float kneeDb,
                                                        float rangeDb,
                                                        int* limitFlag,
                                                        int adaptiveReleaseOff) noexcept
{
    const auto envelope = detector.processSample (channel, detectorInput);
    const auto levelDb = gainToDecibels (envelope);
    const auto threshold = thresholdDb.load();

    // Program-dependent release: just above the threshold, release twice as slowly until the
    // detector attacks again.
    if (adaptiveReleaseOff == 0)
    {
        const auto overshoot = levelDb - threshold;

        if (detector.isReleasing() && autoReleaseActive == 0 && overshoot >= 0.0f && overshoot < 3.0f)
        {
            release.store (release.load() * 2.0f);
            update();
            autoReleaseActive = 1;
        }
        else if (! detector.isReleasing() && autoReleaseActive == 1)
        {
            autoReleaseActive = 0;
            release.store (release.load() / 2.0f);
            update();
        }
    }

    const auto inverse = inverseRatio.load (std::memory_order_relaxed);
    const auto halfKnee = static_cast<double> (kneeDb) / 2.0;
    const auto level = static_cast<double> (levelDb);
    float gain;

    if (ratio.load (std::memory_order_relaxed) > 1.0f
        && kneeDb > 0.0f
        && static_cast<double> (threshold) - halfKnee < level
        && level < static_cast<double> (threshold) + halfKnee)
    {
        // Inside the knee the gain in dB is a straight line from 0 dB at its foot to the
        // hard-knee curve at its top.
        const auto low = threshold - kneeDb / 2.0f;
        const auto high = std::min (0.0f, threshold + kneeDb / 2.0f);
        const auto exponent = interpolateKnee (low, 0.0f, high, inverse - 1.0f, threshold);
        const auto reference = decibelsToGain (low);
        gain = envelope < reference ? 1.0f : std::pow (envelope / reference, exponent);
    }
    else
    {
        gain = hardKneeGain (envelope);
    }

    const auto gainDb = gainToDecibels (gain);
    const auto floorDb = -(rangeDb + 0.2f);
    const auto heldAtFloor = gainDb < floorDb;
    gain = decibelsToGain (heldAtFloor ? floorDb : gainDb);

    if (limitFlag != nullptr)
        *limitFlag = heldAtFloor ? 1 : 0;

    lastGain.store (gain, std::memory_order_relaxed);
    return std::min (1.0f, gain) * audioInput;
}

template class DynamicsCompressor<float>;
template class DynamicsCompressor<double>;
