#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>

// Magnitudes of filter responses: measured from an impulse response, and the ideal ones of the JUCE
// designs (bilinear-transformed analog prototypes, prewarped at the corner: exact for those designs).
namespace FilterResponse
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr int impulseLength = 1 << 15;

// Magnitude at one frequency of the impulse response that process (buffer) produces, by a direct DFT.
template <typename Processor>
double measuredMagnitude (Processor&& process, double frequency, double sampleRate)
{
    juce::AudioBuffer<float> buffer (1, impulseLength);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    process (buffer);

    std::complex<double> sum;
    const auto* h = buffer.getReadPointer (0);

    for (int n = 0; n < impulseLength; ++n)
        sum += (double) h[n] * std::polar (1.0, -2.0 * pi * frequency * n / sampleRate);

    return std::abs (sum);
}

inline double warpedRatio (double f, double corner, double fs)
{
    return std::tan (pi * f / fs) / std::tan (pi * corner / fs);
}

inline double butterworthHighPass (int order, double f, double corner, double fs)
{
    return 1.0 / std::sqrt (1.0 + std::pow (1.0 / warpedRatio (f, corner, fs), 2 * order));
}

inline double butterworthLowPass (int order, double f, double corner, double fs)
{
    return 1.0 / std::sqrt (1.0 + std::pow (warpedRatio (f, corner, fs), 2 * order));
}

inline double bandPass (double f, double centre, double q, double fs)
{
    const auto w = warpedRatio (f, centre, fs);
    return 1.0 / std::sqrt (1.0 + q * q * std::pow (w - 1.0 / w, 2.0));
}

inline double notch (double f, double centre, double q, double fs)
{
    const auto w = warpedRatio (f, centre, fs);
    return std::abs (1.0 - w * w) / std::sqrt (std::pow (1.0 - w * w, 2.0) + std::pow (w / q, 2.0));
}
} // namespace FilterResponse
