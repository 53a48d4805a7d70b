#include "dsp/blocks/dynamics/DynamicsCompressor.h"

#include "dsp/blocks/math/BlockExpLog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// A level in dB with a floor of -100 dB (a silent envelope's log, -inf, and NaN read as the floor).
float atLeastFloor (float decibels) noexcept
{
    return decibels > -100.0f ? decibels : -100.0f;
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
    processWithKnee (channel, &detectorInput, &audioInput, nullptr, 1, kneeDb, rangeDb, limitFlag, adaptiveReleaseOff);
    return audioInput;
}

template <>
void DynamicsCompressor<float>::processWithKnee (int channel,
                                                 const float* key,
                                                 float* audio,
                                                 float* gains,
                                                 int numSamples,
                                                 float kneeDb,
                                                 float rangeDb,
                                                 int* limitFlag,
                                                 int adaptiveReleaseOff) noexcept
{
    if (numSamples <= 0)
        return;

    // Levels and gains are taken in the log2 domain: 20 log10 x = decibelsPerOctave x log2 x.
    constexpr auto decibelsPerOctave = 6.0205999132796239f;
    const auto threshold = thresholdDb.load();
    const auto inverse = inverseRatio.load (std::memory_order_relaxed);
    const auto hardThreshold = linearThreshold.load (std::memory_order_relaxed);
    const auto hardExponent = inverse - 1.0f;
    auto hardOffset = inverseThreshold.load (std::memory_order_relaxed);
    BlockExpLog::log2 (&hardOffset, &hardOffset, 1);

    // Inside the knee the gain in dB is a straight line from 0 dB at its foot to the hard-knee curve at its top.
    const auto halfKnee = static_cast<double> (kneeDb) / 2.0;
    const auto kneeLow = static_cast<double> (threshold) - halfKnee, kneeHigh = static_cast<double> (threshold) + halfKnee;
    const auto hasKnee = ratio.load (std::memory_order_relaxed) > 1.0f && kneeDb > 0.0f;
    const auto kneeFoot = threshold - kneeDb / 2.0f;
    const auto kneeExponent = interpolateKnee (kneeFoot, 0.0f, std::min (0.0f, threshold + kneeDb / 2.0f), hardExponent, threshold);
    const auto kneeReference = decibelsToGain (kneeFoot);
    auto kneeOffset = kneeReference;
    BlockExpLog::log2 (&kneeOffset, &kneeOffset, 1);

    const auto floorDb = -(rangeDb + 0.2f);
    const auto floorGain = decibelsToGain (floorDb);

    // The program-dependent release watches for levels from the threshold to 3 dB above it.
    const auto adaptiveRelease = adaptiveReleaseOff == 0;
    const auto releaseWindowLow = decibelsToGain (threshold);
    const auto releaseWindowHigh = decibelsToGain (threshold + 3.0f);

    constexpr int chunkSize = 256;
    std::array<float, chunkSize> envelopes, logGains;
    auto heldAtFloor = false;
    auto gain = 1.0f;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - start);

        // The envelopes one after the other, as the detector's own steps form them, with the envelope and
        // the coefficients held here: the release in force may change from one sample to the next.
        auto envelope = detector.envelopes[(size_t) channel];
        auto attackCoefficient = detector.attackCoefficient.load (std::memory_order_relaxed);
        auto releaseCoefficient = detector.releaseCoefficient.load (std::memory_order_relaxed);
        auto releasing = detector.releasing;

        for (int i = 0; i < n; ++i)
        {
            const auto level = std::abs (key[start + i]);
            const auto coefficient = level > envelope ? attackCoefficient : releaseCoefficient;
            releasing = coefficient == releaseCoefficient ? 1 : 0;
            envelope = (envelope - level) * coefficient + level;
            envelopes[(size_t) i] = envelope;

            // Just above the threshold, release twice as slowly until the detector attacks again.
            if (! adaptiveRelease)
                continue;

            const auto startSlowRelease = releasing != 0 && autoReleaseActive == 0 && releaseWindowLow <= envelope && envelope < releaseWindowHigh;
            const auto endSlowRelease = releasing == 0 && autoReleaseActive == 1;

            if (startSlowRelease || endSlowRelease)
            {
                autoReleaseActive = startSlowRelease ? 1 : 0;
                release.store (startSlowRelease ? release.load() * 2.0f : release.load() / 2.0f);
                update();
                attackCoefficient = detector.attackCoefficient.load (std::memory_order_relaxed);
                releaseCoefficient = detector.releaseCoefficient.load (std::memory_order_relaxed);
            }
        }

        detector.envelopes[(size_t) channel] = envelope;
        detector.releasing = releasing;

        // The gains of the whole chunk: log2 of the envelopes, the curve, 2 to the power of the gains.
        BlockExpLog::log2 (envelopes.data(), logGains.data(), n);

        for (int i = 0; i < n; ++i)
        {
            const auto envelope = envelopes[(size_t) i];
            const auto logLevel = logGains[(size_t) i];
            const auto levelDb = static_cast<double> (atLeastFloor (decibelsPerOctave * logLevel));
            auto logGain = 0.0f;

            if (hasKnee && kneeLow < levelDb && levelDb < kneeHigh)
            {
                if (! (envelope < kneeReference) && kneeExponent != 0.0f)
                    logGain = kneeExponent * (logLevel - kneeOffset);
            }
            else if (! (envelope < hardThreshold || envelope <= 0.0f) && hardExponent != 0.0f)
            {
                logGain = hardExponent * (logLevel + hardOffset);
            }

            logGains[(size_t) i] = logGain;
        }

        // Stored beside the linear gains: the floor test needs each gain in dB.
        std::array<float, chunkSize> linearGains;
        BlockExpLog::exp2 (logGains.data(), linearGains.data(), n);

        for (int i = 0; i < n; ++i)
        {
            const auto gainDb = atLeastFloor (decibelsPerOctave * logGains[(size_t) i]);
            heldAtFloor = gainDb < floorDb;
            gain = heldAtFloor ? floorGain : (gainDb > -100.0f ? linearGains[(size_t) i] : 0.0f);
            audio[start + i] *= std::min (1.0f, gain);

            if (gains != nullptr)
                gains[start + i] = gain;
        }
    }

    if (limitFlag != nullptr)
        *limitFlag = heldAtFloor ? 1 : 0;

    lastGain.store (gain, std::memory_order_relaxed);
}

template class DynamicsCompressor<float>;
template class DynamicsCompressor<double>;
