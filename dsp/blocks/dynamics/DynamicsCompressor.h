#pragma once

#include "dsp/blocks/dynamics/EnvelopeDetector.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** A feed-forward compressor with a peak envelope detector, in a float and a double version.

    Levels are linear amplitudes, the threshold is in dB, attack and release in milliseconds.
    Owners write a setting and then call update(); settings and the values update() derives
    are atomics, so they may be written from the parameter thread while audio runs.
*/
template <typename SampleType>
class DynamicsCompressor
{
public:
    DynamicsCompressor();

    /** Stores the rate, sizes and clears one envelope per channel and derives the coefficients. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Derives thresholds, inverse ratio, times in force and coefficients from the settings. */
    void update() noexcept;

    /** Sets every channel's envelope to 0. */
    void reset() noexcept { detector.reset(); }

    /** Hard-knee compression of every sample of every output channel. */
    template <typename ProcessContext>
    void process (const ProcessContext& context) noexcept
    {
        const auto& inputBlock = context.getInputBlock();
        auto& outputBlock = context.getOutputBlock();

        if (context.isBypassed)
        {
            if (context.usesSeparateInputAndOutputBlocks())
                outputBlock.copyFrom (inputBlock);

            return;
        }

        // Channels beyond those prepared have no envelope; they pass unchanged.
        jassert (outputBlock.getNumChannels() <= static_cast<size_t> (detector.getNumChannels()));
        const auto numChannels = juce::jmin (outputBlock.getNumChannels(), static_cast<size_t> (detector.getNumChannels()));
        const auto numSamples = outputBlock.getNumSamples();

        if (numChannels == 0 || numSamples == 0)
            return;

        // The curve is read once per block, as the detector reads its coefficients: settings written
        // meanwhile take effect with the next block.
        const auto threshold = linearThreshold.load (std::memory_order_relaxed);
        const auto inverse = inverseThreshold.load (std::memory_order_relaxed);
        const auto exponent = inverseRatio.load (std::memory_order_relaxed) - SampleType (1);
        SampleType gain {};

        // Channel pairs side by side: the envelopes are independent, so each channel sees what it
        // would alone, and the last step (whose gain and flag stay) is still the last channel's.
        for (size_t channel = 0; channel < numChannels; channel += 2)
        {
            const auto numRuns = juce::jmin (numChannels - channel, static_cast<size_t> (2));
            const int channels[] = { static_cast<int> (channel), static_cast<int> (channel + 1) };
            const SampleType* inputs[] = { inputBlock.getChannelPointer (channel), nullptr };
            SampleType* outputs[] = { outputBlock.getChannelPointer (channel), nullptr };

            if (numRuns == 2)
            {
                inputs[1] = inputBlock.getChannelPointer (channel + 1);
                outputs[1] = outputBlock.getChannelPointer (channel + 1);
            }

            detector.processRuns (channels,
                                  inputs,
                                  static_cast<int> (numRuns),
                                  static_cast<int> (numSamples),
                                  [&] (int run, int i, SampleType envelope)
                                  {
                                      gain = hardKneeGain (envelope, threshold, inverse, exponent);
                                      outputs[run][i] = gain * inputs[run][i];
                                  });
        }

        lastGain.store (static_cast<float> (gain), std::memory_order_relaxed);
    }

    /** Compression by first and then by second of every sample of the block: the same as first's
        process and then second's. On a channel pair both stages run in one pass, so that the four
        envelopes, each waiting for its previous step, advance side by side.
    */
    static void processInSeries (DynamicsCompressor& first, DynamicsCompressor& second, juce::dsp::AudioBlock<SampleType> block) noexcept
    {
        const auto numSamples = block.getNumSamples();
        const auto pair = block.getNumChannels() == 2 && first.detector.getNumChannels() >= 2 && second.detector.getNumChannels() >= 2;

        if (! pair || numSamples == 0)
        {
            const juce::dsp::ProcessContextReplacing<SampleType> context (block);
            first.process (context);
            second.process (context);
            return;
        }

        auto& detector1 = first.detector;
        auto& detector2 = second.detector;
        const auto attack1 = detector1.attackCoefficient.load (std::memory_order_relaxed);
        const auto release1 = detector1.releaseCoefficient.load (std::memory_order_relaxed);
        const auto attack2 = detector2.attackCoefficient.load (std::memory_order_relaxed);
        const auto release2 = detector2.releaseCoefficient.load (std::memory_order_relaxed);
        const auto threshold1 = first.linearThreshold.load (std::memory_order_relaxed);
        const auto inverse1 = first.inverseThreshold.load (std::memory_order_relaxed);
        const auto exponent1 = first.inverseRatio.load (std::memory_order_relaxed) - SampleType (1);
        const auto threshold2 = second.linearThreshold.load (std::memory_order_relaxed);
        const auto inverse2 = second.inverseThreshold.load (std::memory_order_relaxed);
        const auto exponent2 = second.inverseRatio.load (std::memory_order_relaxed) - SampleType (1);

        // The detector's step, as EnvelopeDetector::processSample takes it; returns the coefficient used.
        const auto step = [] (SampleType& envelope, SampleType x, SampleType attack, SampleType release)
        {
            const auto level = std::abs (x);
            const auto coefficient = level > envelope ? attack : release;
            envelope = (envelope - level) * coefficient + level;
            return coefficient;
        };

        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        auto envelope1L = detector1.envelopes[0], envelope1R = detector1.envelopes[1];
        auto envelope2L = detector2.envelopes[0], envelope2R = detector2.envelopes[1];
        auto coefficient1 = release1, coefficient2 = release2;
        SampleType gain1 {}, gain2 {};

        for (size_t i = 0; i < numSamples; ++i)
        {
            auto l = left[i], r = right[i];

            step (envelope1L, l, attack1, release1);
            l = hardKneeGain (envelope1L, threshold1, inverse1, exponent1) * l;
            coefficient1 = step (envelope1R, r, attack1, release1);
            gain1 = hardKneeGain (envelope1R, threshold1, inverse1, exponent1);
            r = gain1 * r;

            step (envelope2L, l, attack2, release2);
            l = hardKneeGain (envelope2L, threshold2, inverse2, exponent2) * l;
            coefficient2 = step (envelope2R, r, attack2, release2);
            gain2 = hardKneeGain (envelope2R, threshold2, inverse2, exponent2);
            r = gain2 * r;

            left[i] = l;
            right[i] = r;
        }

        detector1.envelopes[0] = envelope1L;
        detector1.envelopes[1] = envelope1R;
        detector2.envelopes[0] = envelope2L;
        detector2.envelopes[1] = envelope2R;

        // As after each stage's own process: the flag and gain of the last step, the right channel's.
        detector1.releasing = coefficient1 == release1 ? 1 : 0;
        detector2.releasing = coefficient2 == release2 ? 1 : 0;
        first.lastGain.store (static_cast<float> (gain1), std::memory_order_relaxed);
        second.lastGain.store (static_cast<float> (gain2), std::memory_order_relaxed);
    }

    /** Hard-knee compression of one sample of a channel. */
    SampleType processSample (int channel, SampleType x) noexcept
    {
        const auto gain = hardKneeGain (detector.processSample (channel, x));
        lastGain.store (static_cast<float> (gain), std::memory_order_relaxed);
        return gain * x;
    }

    /** The gain of the hard-knee curve for an envelope value. */
    SampleType hardKneeGain (SampleType envelope) const noexcept
    {
        return hardKneeGain (envelope,
                             linearThreshold.load (std::memory_order_relaxed),
                             inverseThreshold.load (std::memory_order_relaxed),
                             inverseRatio.load (std::memory_order_relaxed) - SampleType (1));
    }

    /** The same with the curve's values given: linear threshold, its inverse and inverse ratio - 1. */
    static SampleType hardKneeGain (SampleType envelope, SampleType threshold, SampleType inverse, SampleType exponent) noexcept
    {
        // A zero envelope keeps unity gain even when the threshold is at minus infinity.
        if (envelope < threshold || envelope <= SampleType (0))
            return SampleType (1);

        return std::pow (envelope * inverse, exponent);
    }

    /** Soft-knee compression with a gain floor and a program-dependent release (float only).

        The detector measures the key signal; the gain is applied to the audio input. limitFlag
        receives 1 when the gain was held at the floor of -(range + 0.2) dB, else 0. A non-zero
        adaptiveReleaseOff skips the program-dependent release. A run of one sample: runs of many
        through processWithKnee take far less time per sample.
    */
    SampleType processSampleWithKnee (int channel,
                                      float detectorInput,
                                      float audioInput,
                                      float kneeDb,
                                      float rangeDb,
                                      int* limitFlag,
                                      int adaptiveReleaseOff) noexcept;

    /** processSampleWithKnee over a run of one channel: audio[i] becomes the result for key[i] and audio[i],
        in order. Where gains is given, gains[i] receives the gain of sample i (what getLastGain reads after it).
        The curve and the settings are read once per run (float only). */
    void processWithKnee (int channel,
                          const float* key,
                          float* audio,
                          float* gains,
                          int numSamples,
                          float kneeDb,
                          float rangeDb,
                          int* limitFlag,
                          int adaptiveReleaseOff) noexcept;

    /** The straight line through (x0, y0) and (x1, y1), evaluated at x. */
    static SampleType interpolateKnee (SampleType x0, SampleType y0, SampleType x1, SampleType y1, SampleType x) noexcept
    {
        return y0 * (x - x1) / (x0 - x1) + y1 * (x - x0) / (x1 - x0);
    }

    void setThreshold (SampleType newThresholdDb) noexcept { thresholdDb.store (newThresholdDb); }
    void setRatio (SampleType newRatio) noexcept { ratio.store (newRatio); }
    void setAttack (SampleType newAttackMs) noexcept { attack.store (newAttackMs); }
    void setRelease (SampleType newReleaseMs) noexcept { release.store (newReleaseMs); }

    SampleType getThreshold() const noexcept { return thresholdDb.load(); }
    SampleType getRatio() const noexcept { return ratio.load(); }
    SampleType getAttack() const noexcept { return attack.load(); }
    SampleType getRelease() const noexcept { return release.load(); }

    SampleType getLinearThreshold() const noexcept { return linearThreshold.load(); }
    SampleType getInverseThreshold() const noexcept { return inverseThreshold.load(); }
    SampleType getInverseRatio() const noexcept { return inverseRatio.load(); }

    /** The linear gain applied to the latest sample. */
    float getLastGain() const noexcept { return lastGain.load (std::memory_order_relaxed); }
    void setLastGain (float newLastGain) noexcept { lastGain.store (newLastGain, std::memory_order_relaxed); }

    bool isAutoReleaseActive() const noexcept { return autoReleaseActive != 0; }

    EnvelopeDetector<SampleType>& getDetector() noexcept { return detector; }
    const EnvelopeDetector<SampleType>& getDetector() const noexcept { return detector; }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    std::atomic<float> lastGain { 0.0f };
    int autoReleaseActive = 0;
    EnvelopeDetector<SampleType> detector;
    std::atomic<SampleType> linearThreshold { SampleType (1) };
    std::atomic<SampleType> inverseThreshold { SampleType (1) };
    std::atomic<SampleType> inverseRatio { SampleType (1) };
    double sampleRate = 44100.0;
    std::atomic<SampleType> thresholdDb { SampleType (0) };
    std::atomic<SampleType> ratio { SampleType (1) };
    std::atomic<SampleType> attack { SampleType (1) };
    std::atomic<SampleType> release { SampleType (100) };
};

template <>
float DynamicsCompressor<float>::processSampleWithKnee (int, float, float, float, float, int*, int) noexcept;

template <>
void DynamicsCompressor<float>::processWithKnee (int, const float*, float*, float*, int, float, float, int*, int) noexcept;

extern template class DynamicsCompressor<float>;
extern template class DynamicsCompressor<double>;
