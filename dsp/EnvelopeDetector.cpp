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

    timeBase = -6283.185307179586 / newSampleRate;
    envelopes.assign (static_cast<size_t> (std::max (0, numChannels)), SampleType (0));
}

template <typename SampleType>
void EnvelopeDetector<SampleType>::reset() noexcept
{
    std::fill (envelopes.begin(), envelopes.end(), SampleType (0));
}

template <typename SampleType>
void EnvelopeDetector<SampleType>::setAttackTime (SampleType milliseconds) noexcept
{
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
    if (milliseconds < static_cast<SampleType> (0.001))
        return SampleType (0);

    // Formed in double precision in both versions.
    return static_cast<SampleType> (std::exp (timeBase / static_cast<double> (milliseconds)));
}

template <typename SampleType>
void EnvelopeDetector<SampleType>::processRuns (const int* channels, const SampleType* const* runs, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0 || numChannels <= 0)
        return;

    const auto attack = attackCoefficient.load (std::memory_order_relaxed);
    const auto release = releaseCoefficient.load (std::memory_order_relaxed);
    auto lastCoefficient = release;

    const auto advance = [attack, release] (SampleType& envelope, SampleType x)
    {
        const auto level = std::abs (x);
        const auto coefficient = level > envelope ? attack : release;
        envelope = (envelope - level) * coefficient + level;
        return coefficient;
    };

    int index = 0;

    for (; index + 1 < numChannels; index += 2)
    {
        auto& first = envelopes[static_cast<size_t> (channels[index])];
        auto& second = envelopes[static_cast<size_t> (channels[index + 1])];
        const auto* a = runs[index];
        const auto* b = runs[index + 1];
        auto envelopeA = first, envelopeB = second;

        for (int i = 0; i < numSamples; ++i)
        {
            advance (envelopeA, a[i]);
            lastCoefficient = advance (envelopeB, b[i]);
        }

        first = envelopeA;
        second = envelopeB;
    }

    if (index < numChannels)
    {
        auto& envelope = envelopes[static_cast<size_t> (channels[index])];
        const auto* run = runs[index];
        auto value = envelope;

        for (int i = 0; i < numSamples; ++i)
            lastCoefficient = advance (value, run[i]);

        envelope = value;
    }

    // The flag tells what the last step of the last channel did.
    releasing = lastCoefficient == release ? 1 : 0;
}

template class EnvelopeDetector<float>;
template class EnvelopeDetector<double>;
