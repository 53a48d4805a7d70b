/*
 * Measures FilterCascade, PeakFilter and HighLowPassPair against closed-form magnitude responses
 * of bilinear-transformed analog prototypes. measuredMagnitude pushes a unit impulse through a
 * processing lambda and evaluates one DFT bin of the response, while the reference functions warp
 * frequencies with tan so they match the digital designs exactly at the corner. Further tests
 * compare cascade sections with JUCE's own high-order Butterworth design, check that bypassed
 * stages and unprepared channels pass audio unchanged, and check which setter calls recompute
 * coefficients.
 */
#include "dsp/FilterCascade.h"
#include "dsp/HighLowPassPair.h"
#include "dsp/PeakFilter.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
// The DFT sees only these 32768 samples, so each measured response must have decayed within them.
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

// Bilinear-transformed analog prototypes, prewarped at the corner: exact for the JUCE designs.
double warpedRatio (double f, double corner, double fs)
{
    // Equals 1 at the corner; for 250 Hz against a 1000 Hz corner at 48 kHz it is about 0.2497.
    return std::tan (pi * f / fs) / std::tan (pi * corner / fs);
}

double butterworthHighPass (int order, double f, double corner, double fs)
{
    // |H| = 1/sqrt(1 + (1/w)^(2n)), which at the corner is 1/sqrt 2, about −3.01 dB.
    return 1.0 / std::sqrt (1.0 + std::pow (1.0 / warpedRatio (f, corner, fs), 2 * order));
}

double butterworthLowPass (int order, double f, double corner, double fs)
{
    return 1.0 / std::sqrt (1.0 + std::pow (warpedRatio (f, corner, fs), 2 * order));
}

double bandPass (double f, double centre, double q, double fs)
{
    const auto w = warpedRatio (f, centre, fs);
    // Unity at w = 1; at 2200 Hz against 2000 Hz (w ≈ 1.10) Q 3.3 gives about 0.84 and Q 6.6 about
    // 0.62.
    return 1.0 / std::sqrt (1.0 + q * q * std::pow (w - 1.0 / w, 2.0));
}

double notch (double f, double centre, double q, double fs)
{
    const auto w = warpedRatio (f, centre, fs);
    // Zero at w = 1 and rising towards 1 away from the centre.
    return std::abs (1.0 - w * w) / std::sqrt (std::pow (1.0 - w * w, 2.0) + std::pow (w / q, 2.0));
}

juce::Array<float> coefficientsOf (FilterStage& stage)
{
    // Returns a copy of the stage's coefficient array, so it can be compared after later setter
    // calls.
    return stage.state->coefficients;
}

struct CascadeCase
{
    bool highPass;
    double sampleRate;
    float corner;
    double probe;
    double toleranceDb; // float processing of very low corners drifts a little from the ideal design
};

class FilterCascadeResponse : public ::testing::TestWithParam<CascadeCase>
{
};
} // namespace

TEST_P (FilterCascadeResponse, ThirdOrderButterworthMagnitude)
{
    const auto c = GetParam();
    FilterCascade cascade;
    cascade.prepare (c.sampleRate, impulseLength, 1);
    // Only the filter under test stays active: both notch/peak stages and the opposite pass filter
    // are bypassed.
    cascade.setNotchPeak1Bypassed (true);
    cascade.setNotchPeak2Bypassed (true);

    if (c.highPass)
    {
        cascade.setHighPass (c.corner);
        cascade.setLowPassBypassed (true);
    }
    else
    {
        cascade.setLowPass (c.corner);
        cascade.setHighPassBypassed (true);
    }

    const auto expected = c.highPass ? butterworthHighPass (3, c.probe, c.corner, c.sampleRate)
                                     : butterworthLowPass (3, c.probe, c.corner, c.sampleRate);
    const auto measured = measuredMagnitude ([&] (auto& b)
                                             { cascade.process (b); },
                                             c.probe,
                                             c.sampleRate);

    // The −300 dB floor keeps a zero magnitude from becoming negative infinity.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (measured, -300.0), juce::Decibels::gainToDecibels (expected, -300.0), c.toleranceDb);
}

INSTANTIATE_TEST_SUITE_P (CornersAndStopBands,
                          FilterCascadeResponse,
                          ::testing::Values (CascadeCase { true, 48000.0, 1000.0f, 1000.0, 0.005 }, // -3 dB at the corner
                                             CascadeCase { true, 48000.0, 1000.0f, 250.0, 0.02 }, // two octaves down: about -36 dB
                                             CascadeCase { true, 44100.0, 20.0f, 20.0, 0.05 },
                                             CascadeCase { false, 48000.0, 5000.0f, 5000.0, 0.005 },
                                             CascadeCase { false, 48000.0, 5000.0f, 20000.0, 0.02 },
                                             CascadeCase { false, 96000.0, 15000.0f, 15000.0, 0.005 }));

TEST (FilterCascade, SectionsMatchJuceHighOrderButterworthDesign)
{
    FilterCascade cascade;
    cascade.prepare (44100.0, 64, 2);
    cascade.setHighPass (123.0f);
    cascade.setLowPass (8000.0f);

    using Design = juce::dsp::FilterDesign<float>;
    const auto highPass = Design::designIIRHighpassHighOrderButterworthMethod (123.0f, 44100.0, 3);
    const auto lowPass = Design::designIIRLowpassHighOrderButterworthMethod (8000.0f, 44100.0, 3);
    // Each third-order filter is held as two stages, A and B, which must equal JUCE's two designed
    // sections element for element.
    auto& stages = cascade.stageSet.stages;

    EXPECT_EQ (coefficientsOf (stages[FilterStageSet::highPassA]), highPass[0]->coefficients);
    EXPECT_EQ (coefficientsOf (stages[FilterStageSet::highPassB]), highPass[1]->coefficients);
    EXPECT_EQ (coefficientsOf (stages[FilterStageSet::lowPassA]), lowPass[0]->coefficients);
    EXPECT_EQ (coefficientsOf (stages[FilterStageSet::lowPassB]), lowPass[1]->coefficients);
}

TEST (FilterCascade, NotchPeakTypeAboveFiveOnlyStoresTheFrequency)
{
    FilterCascade cascade;
    cascade.prepare (48000.0, 64, 1);
    cascade.setNotchPeak1 (1000.0f, 0, 5.0f, false, false);
    const auto before = coefficientsOf (cascade.stageSet.stages[FilterStageSet::notchPeak1]);

    // Type 6, together with a different Q and both flags set, changes only the stored frequency.
    cascade.setNotchPeak1 (2345.0f, 6, 5.0f, true, true);

    EXPECT_FLOAT_EQ (cascade.getNotchPeak1Frequency(), 2345.0f);
    EXPECT_EQ (coefficientsOf (cascade.stageSet.stages[FilterStageSet::notchPeak1]), before);
    // 500 Hz is what notch/peak 2 reports when its frequency has never been set.
    EXPECT_FLOAT_EQ (cascade.getNotchPeak2Frequency(), 500.0f);
}

namespace
{
struct NotchPeakCase
{
    unsigned int type;
    bool bell;
    bool halveQ;
    double probeRatio; // probe frequency / centre
    double expected;
};

class NotchPeakShapes : public ::testing::TestWithParam<NotchPeakCase>
{
};
} // namespace

TEST_P (NotchPeakShapes, MagnitudeMatchesShape)
{
    const auto c = GetParam();
    constexpr double fs = 48000.0;
    constexpr float centre = 2000.0f;

    FilterCascade cascade;
    cascade.prepare (fs, impulseLength, 1);
    cascade.setHighPassBypassed (true);
    cascade.setLowPassBypassed (true);
    cascade.setNotchPeak1 (centre, 0, 5.0f, false, false); // N/P2 under test: N/P1 must not be involved
    cascade.setNotchPeak1Bypassed (true);
    cascade.setNotchPeak2 (centre, c.type, 6.6f, c.bell, c.halveQ);

    const auto measured = measuredMagnitude ([&] (auto& b)
                                             { cascade.process (b); },
                                             centre * c.probeRatio,
                                             fs);
    // 2e-3 is an absolute tolerance on linear magnitude, not on decibels.
    EXPECT_NEAR (measured, c.expected, 2.0e-3) << "type " << c.type;
    EXPECT_FLOAT_EQ (cascade.getNotchPeak2Frequency(), centre);
}

// Types 0 to 2 act as notches with zero at the centre, 3 and 4 as band-passes, 5 as a bell; the
// off-centre probes are checked against the formulas above.
INSTANTIATE_TEST_SUITE_P (
    Types,
    NotchPeakShapes,
    ::testing::Values (NotchPeakCase { 0, false, false, 1.0, 0.0 }, // notch: nothing at the centre
                       NotchPeakCase { 2, true, true, 1.0, 0.0 }, // bell and halve Q do not apply to notches
                       NotchPeakCase { 1, false, false, 1.05, notch (2100.0, 2000.0, 6.6, 48000.0) },
                       NotchPeakCase { 3, false, false, 1.0, 1.0 }, // band-pass: unity at the centre
                       NotchPeakCase { 4, false, true, 1.1, bandPass (2200.0, 2000.0, 3.3, 48000.0) }, // Q 6.6 halved to 3.3
                       NotchPeakCase { 4, false, false, 1.1, bandPass (2200.0, 2000.0, 6.6, 48000.0) },
                       NotchPeakCase { 5, true, true, 1.0, 2.0 })); // bell of gain factor 2

TEST (FilterCascade, AllStagesBypassedPassesTheBufferUnchanged)
{
    FilterCascade cascade;
    cascade.prepare (44100.0, 256, 2);
    cascade.setHighPass (500.0f);
    cascade.setLowPass (1000.0f);
    cascade.setNotchPeak1 (700.0f, 3, 2.0f, true, false);
    cascade.setNotchPeak2 (700.0f, 0, 2.0f, false, false);
    cascade.setHighPassBypassed (true);
    cascade.setLowPassBypassed (true);
    cascade.setNotchPeak1Bypassed (true);
    cascade.setNotchPeak2Bypassed (true);

    juce::AudioBuffer<float> buffer (2, 256);
    // A fixed seed makes the input reproducible, and the comparison below is exact, not within a
    // tolerance.
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    juce::AudioBuffer<float> original (buffer);
    cascade.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

TEST (FilterCascade, ChannelsBeyondThePreparedOnesPassUnchanged)
{
    FilterCascade cascade;
    cascade.prepare (44100.0, 16, 1);
    // Prepared for one channel only: channel 0 is low-passed, while channel 1's impulse must come
    // out as 1.0.
    cascade.setLowPass (100.0f);

    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    cascade.process (buffer);

    EXPECT_LT (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 0), 1.0f);
}

TEST (PeakFilter, DefaultsAndUnityGainIsTransparent)
{
    PeakFilter peak;
    EXPECT_FLOAT_EQ (peak.getFrequency(), 100.0f);
    EXPECT_FLOAT_EQ (peak.getQ(), 1.0f);
    EXPECT_FLOAT_EQ (peak.getGainFactor(), 1.0f);
    EXPECT_FALSE (peak.isBypassed());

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
    // Changing the rate after prepare must redesign the bell for 96 kHz; measuring at 96 kHz shows
    // the gain of 15 landing on 3000 Hz.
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
    // The cutoffs were set before prepare; here coefficients are computed for fs and filter state
    // is cleared before measuring.
    pair.updateCoefficients (fs);
    pair.reset();

    const auto measuredDb = [&] (double f)
    { return juce::Decibels::gainToDecibels (measuredMagnitude ([&] (auto& b)
                                                                { pair.process (b); },
                                                                f,
                                                                fs)); };
    const auto threeDbDown = juce::Decibels::gainToDecibels (std::sqrt (0.5));

    pair.setLowPassBypassed (true);
    EXPECT_NEAR (measuredDb (50.0), threeDbDown, 0.02);
    // One octave below 50 Hz, w ≈ 0.5, so a second-order high-pass gives 1/sqrt(1 + 16), about
    // −12.3 dB.
    EXPECT_NEAR (measuredDb (25.0), juce::Decibels::gainToDecibels (butterworthHighPass (2, 25.0, 50.0, fs)), 0.05);

    pair.setLowPassBypassed (false);
    pair.setHighPassBypassed (true);
    EXPECT_NEAR (measuredDb (500.0), threeDbDown, 0.005);
    // Three octaves above 500 Hz the warped ratio is about 8.2, so a second-order low-pass is
    // about −36.6 dB there.
    EXPECT_NEAR (measuredDb (4000.0), juce::Decibels::gainToDecibels (butterworthLowPass (2, 4000.0, 500.0, fs)), 0.01);
}
