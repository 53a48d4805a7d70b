/*
 * Prepares the per-channel peak detector and turns attack and release times into one-pole
 * coefficients. prepare must run before processing, since it sets the time base that
 * coefficientFor divides and sizes the envelope vector that the processing steps index by channel.
 */
#include "dsp/blocks/dynamics/EnvelopeDetector.h"

#include <algorithm>

template <typename SampleType>
void EnvelopeDetector<SampleType>::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate;
    timing.setSampleRate (newSampleRate);

    // The smoothers keep their first-call flags: a new rate does not restart them.
    attackSmoother.prepare (newSampleRate);
    releaseSmoother.prepare (newSampleRate);

    // At 48000 Hz this is about -0.1309, so a 1 ms time gives exp (-0.1309), about 0.877.
    timeBase = -6283.185307179586 / newSampleRate;
    // A negative channel count leaves no envelopes.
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
    // A zero coefficient makes each step set the envelope to the level itself, and it avoids
    // dividing by zero.
    if (milliseconds < static_cast<SampleType> (0.001))
        return SampleType (0);

    // Formed in double precision in both versions.
    return static_cast<SampleType> (std::exp (timeBase / static_cast<double> (milliseconds)));
}

template class EnvelopeDetector<float>;
template class EnvelopeDetector<double>;
