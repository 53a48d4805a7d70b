#include "dsp/blocks/resampling/FirDecimator.h"

#include <cmath>

namespace
{
// The exact Blackman window: 3969/9304, 4620/9304 and 715/9304.
constexpr double blackmanTerms[] = { 0.4265907136715391, 0.4965606190885641, 0.07684866723989682 };

// Single-precision products summed in double precision, four partial sums at a time.
float dotProduct (const float* a, const float* b, size_t n) noexcept
{
    double sum[4] = {};
    size_t k = 0;

    for (; k + 4 <= n; k += 4)
        for (size_t lane = 0; lane < 4; ++lane)
            sum[lane] += (double) (a[k + lane] * b[k + lane]);

    for (; k < n; ++k)
        sum[0] += (double) (a[k] * b[k]);

    return (float) ((sum[0] + sum[1]) + (sum[2] + sum[3]));
}
} // namespace

void FirDecimator::design (double newSampleRate, double cutoff, int newFactor, int order)
{
    jassert (newFactor > 0 && order >= 0);
    newFactor = juce::jmax (1, newFactor);
    order = juce::jmax (0, order);

    sampleRate = newSampleRate;
    factor = newFactor;
    oversampledRate = factor * sampleRate;

    const auto evenOrder = order + (order % 2);
    const auto count = evenOrder + 1;
    const auto pad = factor - (count % factor);
    numTaps = (size_t) (pad + count);

    coefficients.assign (numTaps, 0.0f);

    // Midway between the cutoff and the base-rate Nyquist frequency, relative to the oversampled rate.
    const auto fc = ((sampleRate / 2.0 + cutoff) / 2.0) / oversampledRate;
    const auto twoPi = juce::MathConstants<double>::twoPi;
    double sum = 0.0;

    for (int j = 0; j <= evenOrder; ++j)
    {
        const auto m = j - evenOrder / 2;
        double tap = twoPi * fc;

        if (m != 0)
        {
            const auto w = blackmanTerms[0]
                           - blackmanTerms[1] * std::cos (twoPi * j / evenOrder)
                           + blackmanTerms[2] * std::cos (2.0 * twoPi * j / evenOrder);
            tap = w * std::sin (twoPi * fc * m) / m;
        }

        coefficients[(size_t) (pad + j)] = (float) tap;
        sum += tap;
    }

    const auto scale = (float) (1.0 / sum);

    for (auto i = (size_t) pad; i < numTaps; ++i)
        coefficients[i] *= scale;

    // Every sample is stored twice, one history length apart, so the taps always read one
    // contiguous run starting at the oldest sample.
    history.assign (2 * numTaps, 0.0f);
    writePosition = 0;
}

void FirDecimator::process (const float* input, float* output, int numOutputSamples) noexcept
{
    if (numTaps == 0)
    {
        std::fill (output, output + juce::jmax (0, numOutputSamples), 0.0f);
        return;
    }

    const auto* coeffs = coefficients.data();
    auto* hist = history.data();
    const auto step = (size_t) factor;

    for (int i = 0; i < numOutputSamples; ++i)
    {
        std::copy (input, input + step, hist + writePosition);
        std::copy (input, input + step, hist + writePosition + numTaps);
        input += step;
        writePosition += step;

        if (writePosition >= numTaps)
            writePosition = 0;

        // Coefficient 0 meets the oldest sample, which sits at the write position.
        output[i] = dotProduct (coeffs, hist + writePosition, numTaps);
    }
}
