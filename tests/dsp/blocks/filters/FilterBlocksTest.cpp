/*
 * Checks a peak filter and a high/low-pass pair by handing each one to FilterResponse's
 * measuredMagnitude as a lambda that processes a buffer at the given rate. Each test compares the
 * magnitude at one frequency with the design gain, with the -3 dB point, or with FilterResponse's
 * Butterworth formulas.
 */
#include "dsp/FilterResponse.h"

#include "dsp/blocks/filters/HighLowPassPair.h"
#include "dsp/blocks/filters/PeakFilter.h"

#include <gtest/gtest.h>

using namespace FilterResponse;

TEST (PeakFilter, DefaultsAndUnityGainIsTransparent)
{
    PeakFilter peak;
    EXPECT_FLOAT_EQ (peak.getFrequency(), 100.0f);
    EXPECT_FLOAT_EQ (peak.getQ(), 1.0f);
    EXPECT_FLOAT_EQ (peak.getGainFactor(), 1.0f);
    EXPECT_FALSE (peak.isBypassed());

    // Gain factor 1 is linear unity, so the seeded noise must come through within 1e-6.
    peak.prepare (48000.0, 128, 1);
    juce::AudioBuffer<float> buffer (1, 128);
    juce::Random random (7);

    for (int i = 0; i < 128; ++i)
        buffer.setSample (0, i, random.nextFloat() - 0.5f);

    juce::AudioBuffer<float> original (buffer);
    peak.process (buffer);

    for (int i = 0; i < 128; ++i)
        EXPECT_NEAR (buffer.getSample (0, i), original.getSample (0, i), 1.0e-6f);
}

TEST (PeakFilter, BellReachesItsGainAtTheCentreAfterARateChange)
{
    PeakFilter peak;
    peak.setFrequency (3000.0f);
    peak.setQ (3.0f);
    peak.setGainFactor (15.0f);
    peak.prepare (44100.0, impulseLength, 1);
    // The rate changes after prepare; the bell must be redesigned for 96 kHz to measure 15 (about
    // 23.5 dB) at its centre.
    peak.setSampleRate (96000.0);

    EXPECT_NEAR (measuredMagnitude ([&] (auto& b)
                                    { peak.process (b); },
                                    3000.0,
                                    96000.0),
                 15.0,
                 1.0e-3);
}

TEST (HighLowPassPair, ButterworthSectionsAtTheirCutoffs)
{
    constexpr double fs = 44100.0;
    HighLowPassPair pair;
    pair.setHighPassCutoff (50.0f);
    pair.setLowPassCutoff (500.0f);
    pair.prepare ({ fs, (juce::uint32) impulseLength, 1 });
    pair.updateCoefficients (fs);
    pair.reset();

    const auto measuredDb = [&] (double f)
    { return juce::Decibels::gainToDecibels (measuredMagnitude ([&] (auto& b)
                                                                { pair.process (b); },
                                                                f,
                                                                fs)); };
    // sqrt(0.5) is about -3.01 dB, a second-order Butterworth section's gain at its cutoff.
    const auto threeDbDown = juce::Decibels::gainToDecibels (std::sqrt (0.5));

    // Each section is measured with the other bypassed; 25 Hz is an octave below the high-pass
    // cutoff and 4000 Hz is three octaves above the low-pass cutoff.
    pair.setLowPassBypassed (true);
    EXPECT_NEAR (measuredDb (50.0), threeDbDown, 0.02);
    EXPECT_NEAR (measuredDb (25.0), juce::Decibels::gainToDecibels (butterworthHighPass (2, 25.0, 50.0, fs)), 0.05);

    pair.setLowPassBypassed (false);
    pair.setHighPassBypassed (true);
    EXPECT_NEAR (measuredDb (500.0), threeDbDown, 0.005);
    EXPECT_NEAR (measuredDb (4000.0), juce::Decibels::gainToDecibels (butterworthLowPass (2, 4000.0, 500.0, fs)), 0.01);
}
