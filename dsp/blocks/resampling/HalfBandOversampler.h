#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** 2x, 4x or 8x oversampling through cascaded half-band FIR stages: the framework's
    juce::dsp::Oversampling with filterHalfBandFIREquiripple at maximum quality and fractional latency,
    with the same coefficients, the same latency and the same output bit for bit.

    Each output sample sums the same products in the same order as the framework does; what differs is
    the bookkeeping: the histories are kept in linear runs instead of being shifted every sample, and
    whole runs of outputs are formed tap by tap, so the compiler can vectorise across samples. The zero
    taps of the half-band filters are never touched.
*/
class HalfBandOversampler
{
public:
    /** Designs the stages (one per doubling); nothing processes before initProcessing. */
    HalfBandOversampler (size_t numChannels, size_t factorLog2);

    /** Sizes every buffer for blocks of up to maximumNumberOfSamplesBeforeOversampling and resets. */
    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);

    /** Clears every history and buffer. */
    void reset() noexcept;

    /** Raises the block to the oversampled rate; the returned block (the last stage's buffer, all
        channels) may be processed in place before processSamplesDown. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept;

    /** Brings the oversampled samples back into the block, which must have the length given up. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept;

    /** The framework's figure: the sum of each stage's latency at the base rate (may be fractional). */
    float getLatencyInSamples() const noexcept;

    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << stages.size(); }

private:
    /** One half-band filter: its taps at even positions below the centre, and the centre tap. */
    struct HalfBand
    {
        void design (float normalisedTransitionWidth, float stopbandAmplitudedB);

        std::vector<float> taps; // fir[0], fir[2], ... below the centre
        float centre = 0.0f;
        size_t order = 0; // the framework's filter order (number of coefficients - 1)
        size_t historyLength = 0; // earlier even-position samples an output needs
    };

    struct Stage
    {
        HalfBand up, down;
        juce::AudioBuffer<float> buffer; // this stage's output at its rate
        std::vector<std::vector<float>> upHistory, downHistory, oddHistory;
        size_t oddDelay = 0;

        float getLatencyInSamples() const noexcept { return (float) (up.order + down.order) * 0.5f; }
        void processUp (const juce::dsp::AudioBlock<const float>& input, std::vector<float>& run, std::vector<float>& sums) noexcept;
        void processDown (juce::dsp::AudioBlock<float>& output, std::vector<float>& run, std::vector<float>& oddRun, std::vector<float>& sums) noexcept;
    };

    /** sums[t] = sum over taps k, in order, of (run[t + k] + run[t + mirror - k]) x taps[k]. */
    static void sumTapPairs (const float* run, size_t mirror, const std::vector<float>& taps, float* sums, size_t numSamples) noexcept;

    size_t numChannels;
    std::vector<Stage> stages;
    std::vector<float> run, oddRun, sums; // scratch for one channel of the longest stage
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfBandOversampler)
};
