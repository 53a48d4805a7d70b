/*
 * Designs a Blackman-windowed sinc low-pass FIR and runs it as a decimator, where each output
 * sample consumes factor input samples at the oversampled rate. design places the taps after
 * leading zeros so that the tap count is a multiple of factor, scales them to unity gain at DC and
 * clears the history. process copies each group of input samples into a ring of that size and
 * takes one dot product per output. design must run before process.
 */
#include "dsp/FirDecimator.h"

#include <cmath>

namespace
{
// The exact Blackman window: 3969/9304, 4620/9304 and 715/9304.
constexpr double blackmanTerms[] = { 0.4265907136715391, 0.4965606190885641, 0.07684866723989682 };

// Adds the single-precision products of a and b to sum, in double precision and in index order.
double accumulateProducts (double sum, const float* a, const float* b, size_t n) noexcept
{
    size_t k = 0;

    // Unrolled by four but still summed in index order, so the result matches a plain loop bit for
    // bit.
    for (; k + 4 <= n; k += 4)
    {
        sum += (double) (a[k] * b[k]);
        sum += (double) (a[k + 1] * b[k + 1]);
        sum += (double) (a[k + 2] * b[k + 2]);
        sum += (double) (a[k + 3] * b[k + 3]);
    }

    for (; k < n; ++k)
        sum += (double) (a[k] * b[k]);

    return sum;
}
} // namespace

void FirDecimator::design (double newSampleRate, double cutoff, int newFactor, int order)
{
    jassert (newFactor > 0 && order >= 0);
    // The assertion only fires in debug builds, so release builds clamp the values here instead.
    newFactor = juce::jmax (1, newFactor);
    order = juce::jmax (0, order);

    sampleRate = newSampleRate;
    factor = newFactor;
    oversampledRate = factor * sampleRate;

    const auto evenOrder = order + (order % 2);
    const auto count = evenOrder + 1;
    // Example: order 63 and factor 4 give evenOrder 64, count 65, pad 3 and numTaps 68, a multiple
    // of 4; when count already divides evenly, pad is a whole factor.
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

        // At the centre tap the sinc limit is 2π·fc and the window equals 1, so neither m nor
        // evenOrder is divided by; with order 0 this is the only tap.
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

    // Dividing by the tap sum makes the taps add up to 1, so a constant input comes out unchanged.
    const auto scale = (float) (1.0 / sum);

    for (auto i = (size_t) pad; i < numTaps; ++i)
        coefficients[i] *= scale;

    history.assign (numTaps, 0.0f);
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
        input += step;
        writePosition += step;

        // numTaps is a multiple of factor, so a group of input samples never straddles the end of
        // the ring and the position lands exactly on numTaps.
        if (writePosition >= numTaps)
            writePosition = 0;

        // Coefficient 0 meets the oldest sample, which sits at the write position.
        const auto firstPart = numTaps - writePosition;
        const auto sum = accumulateProducts (0.0, coeffs, hist + writePosition, firstPart);
        // The ring is read from the oldest sample to the end, then from its start up to the write
        // position.
        output[i] = (float) accumulateProducts (sum, coeffs + firstPart, hist, writePosition);
    }
}
