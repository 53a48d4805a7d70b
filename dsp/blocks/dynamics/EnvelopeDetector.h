#pragma once

#include "dsp/blocks/dynamics/AutoTimingDetector.h"
#include "dsp/blocks/dynamics/OnePoleSmoother.h"

#include <atomic>
#include <cmath>
#include <vector>

/** The per-channel peak envelope of a DynamicsCompressor.

    Attack and release are one-pole coefficients exp (timeBase / time), with the time in
    milliseconds and timeBase = -2 pi 1000 / sample rate. The times in force may be replaced
    by the crest-factor timing while an owner applies it; the compressor's update restores
    them from its settings. Times and coefficients may be written from any thread.
*/
template <typename SampleType>
class EnvelopeDetector
{
public:
    /** Stores the rate in the detector and its timing parts and sizes and clears the envelopes. */
    void prepare (double newSampleRate, int numChannels);

    /** Sets every channel's envelope to 0. */
    void reset() noexcept;

    /** One detector step for a channel; returns the channel's new envelope. */
    SampleType processSample (int channel, SampleType x) noexcept
    {
        const auto level = std::abs (x);
        auto& envelope = envelopes[static_cast<size_t> (channel)];
        const auto attack = attackCoefficient.load (std::memory_order_relaxed);
        const auto release = releaseCoefficient.load (std::memory_order_relaxed);
        const auto coefficient = level > envelope ? attack : release;

        releasing = coefficient == release ? 1 : 0;
        envelope = (envelope - level) * coefficient + level;
        return envelope;
    }

    /** Detector steps over runs of samples of one or more channels, channel after channel: the same as
        processSample on each sample in that order. The channels' envelopes are independent, so up to
        two of them advance side by side. */
    void processRuns (const int* channels, const SampleType* const* runs, int numChannels, int numSamples) noexcept
    {
        processRuns (channels, runs, numChannels, numSamples, [] (int, int, SampleType) {});
    }

    /** The same, handing each new envelope to onStep (run index, sample index, envelope) as it is formed. */
    template <typename OnStep>
    void processRuns (const int* channels, const SampleType* const* runs, int numChannels, int numSamples, OnStep&& onStep) noexcept
    {
        if (numSamples <= 0 || numChannels <= 0)
            return;

        // Read once: a coefficient written meanwhile takes effect with the next call.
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
                onStep (index, i, envelopeA);
                lastCoefficient = advance (envelopeB, b[i]);
                onStep (index + 1, i, envelopeB);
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
            {
                lastCoefficient = advance (value, run[i]);
                onStep (index, i, value);
            }

            envelope = value;
        }

        // The flag tells what the last step of the last channel did.
        releasing = lastCoefficient == release ? 1 : 0;
    }

    /** processRuns of two detectors at once: the same as first's and then second's. With two runs each,
        the four envelopes advance side by side. */
    static void processRuns (EnvelopeDetector& first,
                             const int* firstChannels,
                             const SampleType* const* firstRuns,
                             int firstCount,
                             EnvelopeDetector& second,
                             const int* secondChannels,
                             const SampleType* const* secondRuns,
                             int secondCount,
                             int numSamples) noexcept
    {
        processRuns (first, firstChannels, firstRuns, firstCount, second, secondChannels, secondRuns, secondCount, numSamples, [] (int, int, int, SampleType) {});
    }

    /** The same, handing each new envelope to onStep (detector: 0 for first, 1 for second, run index,
        sample index, envelope) as it is formed. */
    template <typename OnStep>
    static void processRuns (EnvelopeDetector& first,
                             const int* firstChannels,
                             const SampleType* const* firstRuns,
                             int firstCount,
                             EnvelopeDetector& second,
                             const int* secondChannels,
                             const SampleType* const* secondRuns,
                             int secondCount,
                             int numSamples,
                             OnStep&& onStep) noexcept
    {
        if (firstCount != 2 || secondCount != 2 || numSamples <= 0)
        {
            first.processRuns (firstChannels, firstRuns, firstCount, numSamples, [&onStep] (int run, int i, SampleType envelope)
                               { onStep (0, run, i, envelope); });
            second.processRuns (secondChannels, secondRuns, secondCount, numSamples, [&onStep] (int run, int i, SampleType envelope)
                                { onStep (1, run, i, envelope); });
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
            const auto coefficient = level > envelope ? attack : release;
            envelope = (envelope - level) * coefficient + level;
            return coefficient;
        };

        auto& first0 = first.envelopes[static_cast<size_t> (firstChannels[0])];
        auto& first1 = first.envelopes[static_cast<size_t> (firstChannels[1])];
        auto& second0 = second.envelopes[static_cast<size_t> (secondChannels[0])];
        auto& second1 = second.envelopes[static_cast<size_t> (secondChannels[1])];
        auto envelopeA0 = first0, envelopeA1 = first1, envelopeB0 = second0, envelopeB1 = second1;
        const auto *a0 = firstRuns[0], *a1 = firstRuns[1], *b0 = secondRuns[0], *b1 = secondRuns[1];
        auto lastA = releaseA, lastB = releaseB;

        for (int i = 0; i < numSamples; ++i)
        {
            advance (envelopeA0, a0[i], attackA, releaseA);
            onStep (0, 0, i, envelopeA0);
            lastA = advance (envelopeA1, a1[i], attackA, releaseA);
            onStep (0, 1, i, envelopeA1);
            advance (envelopeB0, b0[i], attackB, releaseB);
            onStep (1, 0, i, envelopeB0);
            lastB = advance (envelopeB1, b1[i], attackB, releaseB);
            onStep (1, 1, i, envelopeB1);
        }

        first0 = envelopeA0;
        first1 = envelopeA1;
        second0 = envelopeB0;
        second1 = envelopeB1;

        // Each flag tells what the last step of its detector's last channel did.
        first.releasing = lastA == releaseA ? 1 : 0;
        second.releasing = lastB == releaseB ? 1 : 0;
    }

    /** Sets the attack time in force (ms) and its coefficient; below 0.001 ms it acts at once. */
    void setAttackTime (SampleType milliseconds) noexcept;

    /** Sets the release time in force (ms) and its coefficient; below 0.001 ms it acts at once. */
    void setReleaseTime (SampleType milliseconds) noexcept;

    SampleType getAttackTime() const noexcept { return attackTime.load(); }
    SampleType getReleaseTime() const noexcept { return releaseTime.load(); }
    SampleType getAttackCoefficient() const noexcept { return attackCoefficient.load(); }
    SampleType getReleaseCoefficient() const noexcept { return releaseCoefficient.load(); }

    /** True when the latest step used the release coefficient (or both coefficients are equal). */
    bool isReleasing() const noexcept { return releasing != 0; }

    void setAutoAttack (bool shouldBeAuto) noexcept { autoAttack = shouldBeAuto; }
    void setAutoRelease (bool shouldBeAuto) noexcept { autoRelease = shouldBeAuto; }
    bool getAutoAttack() const noexcept { return autoAttack; }
    bool getAutoRelease() const noexcept { return autoRelease; }

    AutoTimingDetector& getTiming() noexcept { return timing; }
    OnePoleSmoother& getAttackSmoother() noexcept { return attackSmoother; }
    OnePoleSmoother& getReleaseSmoother() noexcept { return releaseSmoother; }

    SampleType getEnvelope (int channel) const noexcept { return envelopes[static_cast<size_t> (channel)]; }
    int getNumChannels() const noexcept { return static_cast<int> (envelopes.size()); }
    double getSampleRate() const noexcept { return sampleRate; }
    double getTimeBase() const noexcept { return timeBase; }

private:
    // The compressor runs two detectors' steps interleaved, on envelopes it holds for a block.
    template <typename>
    friend class DynamicsCompressor;

    SampleType coefficientFor (SampleType milliseconds) const noexcept;

    int releasing = 0;
    bool autoAttack = false;
    bool autoRelease = false;
    AutoTimingDetector timing;
    OnePoleSmoother attackSmoother;
    OnePoleSmoother releaseSmoother;
    std::vector<SampleType> envelopes;
    double sampleRate = 44100.0;
    double timeBase = -0.142;
    std::atomic<SampleType> attackTime { SampleType (1) };
    std::atomic<SampleType> releaseTime { SampleType (100) };
    std::atomic<SampleType> attackCoefficient { static_cast<SampleType> (std::exp (-0.142)) };
    std::atomic<SampleType> releaseCoefficient { static_cast<SampleType> (std::exp (-0.00142)) };

    static_assert (std::atomic<SampleType>::is_always_lock_free);
};

extern template class EnvelopeDetector<float>;
extern template class EnvelopeDetector<double>;
