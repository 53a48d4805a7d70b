/*
 * Follows the rectified level of each channel with a one-pole smoother, using the attack
 * coefficient while the level is above the envelope and the release coefficient otherwise. prepare
 * stores the rate, derives timeBase and sizes one envelope per channel. setAttackTime and
 * setReleaseTime turn milliseconds into coefficients through coefficientFor, which reads timeBase,
 * so they must be called again after prepare for the coefficients to follow a new rate. The static
 * processRuns steps two detectors of two channels each in one loop and records in releasing what
 * each detector's last step did.
 */
#include "dsp/EnvelopeDetector.h"

#include <algorithm>

template <typename SampleType>
void EnvelopeDetector<SampleType>::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate;
    timing.setSampleRate (newSampleRate);

    // The smoothers keep their first-call flags: a new rate does not restart them.
    attackSmoother.prepare (newSampleRate);
    releaseSmoother.prepare (newSampleRate);

    // timeBase is -2π·1000 / rate, so exp (timeBase / ms) is exp (-2π / (rate · seconds)); at
    // 48000 Hz it is about -0.1309, and a 10 ms time gives exp (-0.01309) ≈ 0.987.
    timeBase = -6283.185307179586 / newSampleRate;
    // A negative channel count leaves no envelopes, and every envelope starts at zero whatever it
    // held before.
    envelopes.assign (static_cast<size_t> (std::max (0, numChannels)), SampleType (0));
}

template <typename SampleType>
void EnvelopeDetector<SampleType>::reset() noexcept
{
    // Only the envelopes are cleared; the coefficients, the stored times and the releasing flag
    // keep their values.
    std::fill (envelopes.begin(), envelopes.end(), SampleType (0));
}

template <typename SampleType>
void EnvelopeDetector<SampleType>::setAttackTime (SampleType milliseconds) noexcept
{
    // The time and its coefficient are two separate atomic stores, so a reader between them can
    // see the new time with the old coefficient.
    attackTime.store (milliseconds);
    attackCoefficient.store (coefficientFor (milliseconds));
}

template <typename SampleType>
void EnvelopeDetector<SampleType>::setReleaseTime (SampleType milliseconds) noexcept
{
    releaseTime.store (milliseconds);
    releaseCoefficient.store (coefficientFor (milliseconds));
}

template <typename SampleType>
SampleType EnvelopeDetector<SampleType>::coefficientFor (SampleType milliseconds) const noexcept
{
    // Times under 0.001 ms, zero and negative ones included, give coefficient 0, so the envelope
    // jumps straight to the input level; this also keeps a zero time out of the division.
    if (milliseconds < static_cast<SampleType> (0.001))
        return SampleType (0);

    // Formed in double precision in both versions.
    return static_cast<SampleType> (std::exp (timeBase / static_cast<double> (milliseconds)));
}

template <typename SampleType>
void EnvelopeDetector<SampleType>::processRuns (EnvelopeDetector& first,
                                                const int* firstChannels,
                                                const SampleType* const* firstRuns,
                                                int firstCount,
                                                EnvelopeDetector& second,
                                                const int* secondChannels,
                                                const SampleType* const* secondRuns,
                                                int secondCount,
                                                int numSamples) noexcept
{
    // The fused loop needs exactly two channels on each side; any other count, and an empty or
    // negative run length, goes to each detector's own processRuns one after the other.
    if (firstCount != 2 || secondCount != 2 || numSamples <= 0)
    {
        first.processRuns (firstChannels, firstRuns, firstCount, numSamples);
        second.processRuns (secondChannels, secondRuns, secondCount, numSamples);
        return;
    }

    // Each step waits for the one before on the same envelope; four independent envelopes keep the
    // processor busy meanwhile.
    const auto attackA = first.attackCoefficient.load (std::memory_order_relaxed);
    const auto releaseA = first.releaseCoefficient.load (std::memory_order_relaxed);
    const auto attackB = second.attackCoefficient.load (std::memory_order_relaxed);
    const auto releaseB = second.releaseCoefficient.load (std::memory_order_relaxed);

    const auto advance = [] (SampleType& envelope, SampleType x, SampleType attack, SampleType release)
    {
        const auto level = std::abs (x);
        // Example: envelope 0.5, input -0.1 and release 0.99 give (0.5 - 0.1) · 0.99 + 0.1 =
        // 0.496. The chosen coefficient is returned so the caller can tell which branch ran; when
        // attack and release coefficients are equal, every step reads as releasing.
        const auto coefficient = level > envelope ? attack : release;
        envelope = (envelope - level) * coefficient + level;
        return coefficient;
    };

    // The channel numbers index the envelopes without a bounds check, so they must be below the
    // channel count given to prepare.
    auto& first0 = first.envelopes[static_cast<size_t> (firstChannels[0])];
    auto& first1 = first.envelopes[static_cast<size_t> (firstChannels[1])];
    auto& second0 = second.envelopes[static_cast<size_t> (secondChannels[0])];
    auto& second1 = second.envelopes[static_cast<size_t> (secondChannels[1])];
    // The loop runs on local copies that are written back only once after it.
    auto envelopeA0 = first0, envelopeA1 = first1, envelopeB0 = second0, envelopeB1 = second1;
    const auto *a0 = firstRuns[0], *a1 = firstRuns[1], *b0 = secondRuns[0], *b1 = secondRuns[1];
    auto lastA = releaseA, lastB = releaseB;

    for (int i = 0; i < numSamples; ++i)
    {
        advance (envelopeA0, a0[i], attackA, releaseA);
        lastA = advance (envelopeA1, a1[i], attackA, releaseA);
        advance (envelopeB0, b0[i], attackB, releaseB);
        lastB = advance (envelopeB1, b1[i], attackB, releaseB);
    }

    // Writing back through the references makes the next call continue from where this run ended.
    first0 = envelopeA0;
    first1 = envelopeA1;
    second0 = envelopeB0;
    second1 = envelopeB1;

    // Each flag tells what the last step of its detector's last channel did.
    first.releasing = lastA == releaseA ? 1 : 0;
    second.releasing = lastB == releaseB ? 1 : 0;
}

// Both precisions are instantiated here because the template members are defined only in this
// source.
template class EnvelopeDetector<float>;
template class EnvelopeDetector<double>;
