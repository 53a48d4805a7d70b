// The envelope followers through the built plug-in, left at the settings a fresh instance shows.
#include "HostedCorvane.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int length = 3 * 48000;
constexpr float loud = 0.5f, quiet = 0.002f; // -6 dBFS, and -54 dBFS: below the follower's -50 dB threshold

/** Power of the first channel between 50 and 150 Hz, summed over Hann-windowed frames after the
    first half second (the follower's slow default attack needs time to rise), in dB. */
double lowBandPower (const juce::AudioBuffer<float>& buffer)
{
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> frame (2 * size);
    double power = 0.0;

    for (int start = length / 6; start + size <= buffer.getNumSamples(); start += size / 2)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);

        for (int i = 0; i < size; ++i)
            frame[(size_t) i] = buffer.getSample (0, start + i) * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / size));

        fft.performFrequencyOnlyForwardTransform (frame.data());

        for (auto bin = (size_t) std::ceil (50.0 * size / rate); bin <= (size_t) std::floor (150.0 * size / rate); ++bin)
            power += (double) frame[bin] * frame[bin];
    }

    return 10.0 * std::log10 (power + 1e-30);
}

/** How far a fresh instance with EF1 on, routed to the high-pass at 100 Hz with the full positive
    amount, lowers the main input's 50-150 Hz band. With the sidechain on, the key drives the follower. */
double lowBandAttenuation (float inputLevel, bool sidechainOn, float keyLevel)
{
    HostedCorvane plugin (rate, 512);
    plugin.setPlainValue ("env1onoff", 1.0f);
    plugin.setPlainValue ("envsw", 0.0f);
    plugin.setPlainValue ("amount", 1.0f);
    plugin.setPlainValue ("lcut", 100.0f);

    if (sidechainOn)
        plugin.setPlainValue ("sidechain", 1.0f);

    const auto input = makeNoise (2, length, inputLevel, 4);
    const auto key = makeNoise (2, length, keyLevel, 5);
    auto output = input;
    plugin.process (output, &key);

    return lowBandPower (input) - lowBandPower (output);
}
} // namespace

TEST (HostedEnvelopeFollower, UntouchedFollowerLiftsTheHighPassForLoudInput)
{
    const auto quietAttenuation = lowBandAttenuation (quiet, false, 0.0f);
    const auto loudAttenuation = lowBandAttenuation (loud, false, 0.0f);
    EXPECT_GT (loudAttenuation, quietAttenuation + 15.0) << quietAttenuation << " dB for quiet input";
}

TEST (HostedEnvelopeFollower, UntouchedFollowerLiftsTheHighPassForALoudSidechainKey)
{
    const auto quietKey = lowBandAttenuation (quiet, true, quiet);
    const auto loudKey = lowBandAttenuation (quiet, true, loud);
    EXPECT_GT (loudKey, quietKey + 15.0) << quietKey << " dB with a quiet key";
}
