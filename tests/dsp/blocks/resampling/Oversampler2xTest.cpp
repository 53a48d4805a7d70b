/*
 * Checks two parts of the 2x resampling block. First, FirDecimator's design: its tap count,
 * leading zero padding, symmetric taps, unity DC gain and exact centre tap. Second, Oversampler2x:
 * its zero-order-hold up path, its 20-sample round-trip delay, how it passes constants and low
 * sines, and how it handles mismatched channel counts. The roundTrip helper feeds a mono signal
 * through processUp and then processDown one block at a time. processDown writes the base-rate
 * result back into the same block the helper then appends.
 */
#include "dsp/blocks/resampling/Oversampler2x.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// One design to check: the decimation factor and filter order passed in, the total tap count
// expected back, and how many leading taps must be exactly zero.
struct DesignCase
{
    int factor;
    int order;
    size_t taps;
    size_t leadingZeros;
};

class FirDecimatorDesign : public ::testing::TestWithParam<DesignCase>
{
};

// Up and down through one oversampler, block by block.
std::vector<float> roundTrip (Oversampler2x& oversampler, const std::vector<float>& input, int blockSize)
{
    std::vector<float> output;
    juce::AudioBuffer<float> block (1, blockSize), oversampled;

    // Each pass copies a full blockSize, so the input length must be a whole number of blocks (128
    // = 4 x 32 and 2000 = 20 x 100 in the callers).
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        std::copy (input.begin() + (long) start, input.begin() + (long) start + blockSize, block.getWritePointer (0));
        oversampler.processUp (block, oversampled);
        oversampler.processDown (block, oversampled);
        output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }

    return output;
}
} // namespace

TEST_P (FirDecimatorDesign, TapCountPaddingAndUnityDcGain)
{
    const auto c = GetParam();
    FirDecimator decimator;
    // The cutoff is 0.43 x 48000 = 20640 Hz at a 48000 Hz base rate.
    decimator.design (48000.0, 48000.0 * 0.43, c.factor, c.order);

    const auto& coefficients = decimator.getCoefficients();
    ASSERT_EQ (decimator.getNumTaps(), c.taps);
    ASSERT_EQ (coefficients.size(), c.taps);

    for (size_t i = 0; i < c.leadingZeros; ++i)
        EXPECT_EQ (coefficients[i], 0.0f);

    EXPECT_NE (coefficients[c.leadingZeros], 0.0f);
    // Summed in double, so the unity DC gain is checked to 1e-6 without float accumulation error.
    EXPECT_NEAR (std::accumulate (coefficients.begin(), coefficients.end(), 0.0), 1.0, 1.0e-6);

    // Linear phase: the taps after the padding are symmetric.
    for (size_t i = c.leadingZeros, j = c.taps - 1; i < j; ++i, --j)
        EXPECT_NEAR (coefficients[i], coefficients[j], 1.0e-7f);
}

INSTANTIATE_TEST_SUITE_P (Orders,
                          FirDecimatorDesign,
                          ::testing::Values (DesignCase { 2, 80, 82, 1 },
                                             DesignCase { 2, 81, 84, 1 }, // odd order raised to 82
                                             DesignCase { 3, 80, 84, 3 })); // 81 taps: a whole factor of zeros

TEST (FirDecimator, CutoffSitsMidwayBetweenCutoffAndNyquist)
{
    // Centre tap of the windowed sinc before normalisation is 2 pi fc, fc = 0.2325 of the oversampled rate.
    FirDecimator decimator;
    // 20640 Hz lies midway between 20640 Hz and the 24000 Hz Nyquist at 22320 Hz; over the 96000
    // Hz oversampled rate that is 0.2325.
    decimator.design (48000.0, 48000.0 * 0.43, 2, 80);
    const auto& c = decimator.getCoefficients();

    double sum = 0.0;
    // Rebuilds the 81 taps with m running from -40 to 40, weighting each sinc by the cosine-sum
    // window w, and sums them to get the normalisation the design divides by.
    for (int j = 0; j <= 80; ++j)
    {
        const auto m = j - 40;
        const auto w = (3969.0 - 4620.0 * std::cos (2.0 * pi * j / 80.0) + 715.0 * std::cos (4.0 * pi * j / 80.0)) / 9304.0;
        sum += m == 0 ? 2.0 * pi * 0.2325 : w * std::sin (2.0 * pi * 0.2325 * m) / m;
    }

    // Index 41 is the one leading zero plus centre tap 40 of the 81 real taps.
    EXPECT_NEAR (c[41], 2.0 * pi * 0.2325 / sum, 1.0e-6);
}

TEST (Oversampler2x, ZeroOrderHoldRepeatsEverySampleAcrossBlocks)
{
    Oversampler2x oversampler;
    EXPECT_EQ (oversampler.getFactor(), 2);
    // Arguments are base rate, block size and channel count.
    oversampler.prepare (48000.0f, 4, 1);

    juce::AudioBuffer<float> input (1, 4), oversampled;
    const float firstBlock[] = { 0.0f, 1.0f, 0.0f, -0.5f };
    const float secondBlock[] = { 0.25f, 0.0f, 0.0f, 0.0f };

    input.copyFrom (0, 0, firstBlock, 4);
    // processUp resizes the oversampled buffer to twice the block length, so it can be passed in
    // empty.
    oversampler.processUp (input, oversampled);
    ASSERT_EQ (oversampled.getNumSamples(), 8);
    const float expectedFirst[] = { 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, -0.5f, -0.5f };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (oversampled.getSample (0, i), expectedFirst[i]) << i;

    input.copyFrom (0, 0, secondBlock, 4);
    oversampler.processUp (input, oversampled);
    // The second block opens with its own first sample held twice, with nothing of the first
    // block's last -0.5 carried in.
    EXPECT_EQ (oversampled.getSample (0, 0), 0.25f);
    EXPECT_EQ (oversampled.getSample (0, 1), 0.25f);
    EXPECT_EQ (oversampled.getSample (0, 2), 0.0f);
}

TEST (Oversampler2x, ImpulsePeaksTwentySamplesLaterSoTwoStagesMakeForty)
{
    // The "Intel." path runs two of these (shaper stages A and B) and aligns the dry path by 2 x 20.
    Oversampler2x stageA, stageB;
    stageA.prepare (48000.0f, 32, 1);
    stageB.prepare (48000.0f, 32, 1);

    std::vector<float> impulse (128, 0.0f);
    impulse[3] = 1.0f;

    const auto once = roundTrip (stageA, impulse, 32);
    const auto twice = roundTrip (stageB, once, 32);

    // The impulse sits at index 3, so its peak at 3 + 20 means one up-and-down pass delays by 20
    // base-rate samples, and a second stage adds 20 more.
    EXPECT_EQ (std::distance (once.begin(), std::max_element (once.begin(), once.end())), 3 + 20);
    EXPECT_EQ (std::distance (twice.begin(), std::max_element (twice.begin(), twice.end())), 3 + 40);
}

TEST (Oversampler2x, UpThenDownKeepsAConstant)
{
    Oversampler2x oversampler;
    oversampler.prepare (44100.0f, 64, 2);

    juce::AudioBuffer<float> block (2, 64), oversampled;

    // Four blocks of 64 fill the 20-sample filter history with the constant before the last block,
    // which is the one checked.
    for (int n = 0; n < 4; ++n)
    {
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.5f, 64);
        juce::FloatVectorOperations::fill (block.getWritePointer (1), -0.25f, 64);
        oversampler.processUp (block, oversampled);
        oversampler.processDown (block, oversampled);
    }

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_NEAR (block.getSample (0, i), 0.5f, 1.0e-6f);
        EXPECT_NEAR (block.getSample (1, i), -0.25f, 1.0e-6f);
    }
}

TEST (Oversampler2x, SinesBelowAQuarterOfTheRateSurvive)
{
    // The hold has gain cos (w / 4) and, with the decimator, a delay of 19.75 samples; the images it
    // leaves lie in the decimator's stop band.
    constexpr double fs = 48000.0;
    constexpr int blockSize = 100;

    for (const auto frequency : { 100.0, 1000.0, 5000.0, 11000.0 })
    {
        Oversampler2x oversampler;
        oversampler.prepare ((float) fs, blockSize, 1);

        // For example, 11000 Hz gives w of about 1.44 rad and an expected gain of cos (0.36),
        // about 0.936.
        const auto w = 2.0 * pi * frequency / fs;
        std::vector<float> input (2000);

        for (size_t n = 0; n < input.size(); ++n)
            input[n] = (float) std::sin (w * (double) n);

        const auto output = roundTrip (oversampler, input, blockSize);
        double maxError = 0.0;

        // The first 100 samples are skipped while the filter history fills from silence.
        for (size_t n = 100; n < output.size(); ++n)
            maxError = std::max (maxError, std::abs (output[n] - std::cos (w / 4.0) * std::sin (w * ((double) n - 19.75))));

        EXPECT_LT (maxError, 1.0e-3) << frequency << " Hz";
    }
}

TEST (Oversampler2x, OneChannelTouchesOnlyOutputChannelZero)
{
    Oversampler2x oversampler;
    oversampler.prepare (48000.0f, 16, 1);

    juce::AudioBuffer<float> oversampled (1, 32), output (2, 16);
    juce::FloatVectorOperations::fill (oversampled.getWritePointer (0), 1.0f, 32);
    juce::FloatVectorOperations::fill (output.getWritePointer (0), 7.0f, 16);
    juce::FloatVectorOperations::fill (output.getWritePointer (1), 7.0f, 16);

    // Prepared for one channel, so only output channel 0 is written; channel 1 keeps its 7s.
    oversampler.processDown (output, oversampled);

    EXPECT_NE (output.getSample (0, 15), 7.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (output.getSample (1, i), 7.0f);
}

TEST (Oversampler2x, ThreeOversampledChannelsAreIgnored)
{
    Oversampler2x oversampler;
    oversampler.prepare (48000.0f, 16, 2);

    juce::AudioBuffer<float> oversampled (3, 32), output (3, 16);
    oversampled.clear();
    output.clear();
    output.setSample (0, 0, 3.0f);

    // A zero oversampled input through fresh filters would overwrite the 3 with zero, so a
    // surviving 3 shows nothing was written.
    oversampler.processDown (output, oversampled);
    EXPECT_EQ (output.getSample (0, 0), 3.0f);
}
