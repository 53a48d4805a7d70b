#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A windowed-sinc (Blackman) FIR low-pass that brings an oversampled signal back to its base rate,
    evaluating the filter only for the samples it keeps.
*/
class FirDecimator
{
public:
    FirDecimator() = default;

    /** Designs the filter for a base rate, a cutoff in Hz and an integer factor; clears the history. */
    void design (double sampleRate, double cutoff, int factor, int order);

    /** Produces numOutputSamples samples from factor times as many input samples. An undesigned
        decimator outputs silence.
    */
    void process (const float* input, float* output, int numOutputSamples) noexcept;

    size_t getNumTaps() const noexcept { return numTaps; }
    const std::vector<float>& getCoefficients() const noexcept { return coefficients; }

private:
    double sampleRate = 0.0;
    double oversampledRate = 0.0;
    int factor = 1;
    std::vector<float> coefficients;
    size_t numTaps = 0;
    std::vector<float> history; // two copies of the last numTaps samples
    size_t writePosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirDecimator)
};
