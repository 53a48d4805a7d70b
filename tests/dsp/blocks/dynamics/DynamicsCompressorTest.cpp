/*
 * GoogleTest checks for DynamicsCompressor, run on float and double through a typed fixture.
 * setUpInstantCompressor and processConstant set zero attack and release times and feed a constant
 * level, so the last output sample of a block shows the settled static curve. The soft-knee
 * fixture and helpers drive processSampleWithKnee and processWithKnee for knee, range and
 * adaptive-release behaviour. The last group replays two shared schedules (compressorSchedule and
 * kneeSettings) through pairs of compressors and demands bit-identical results between per-sample
 * stepping and the block, in-series and run paths. libraryKneeStep gives an independent dB formula
 * for the soft knee.
 */
#include "dsp/blocks/dynamics/DynamicsCompressor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
// Amplitude to dB: 0.1 gives -20 dB. Zero gives minus infinity and negatives give NaN, so callers
// pass positive magnitudes and negate the negative channel first.
double toDecibels (double gain)
{
    return 20.0 * std::log10 (gain);
}

// Inverse of toDecibels: -20 dB gives 0.1 and 6 dB gives about 1.995.
double toGain (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

// The textbook static curve: above the threshold the output rises 1/ratio dB per input dB.
double staticCurve (double thresholdDb, double ratio, double levelDb)
{
    // Example with threshold -20 dB, ratio 4 and level -8 dB: -20 + 12 / 4 = -17 dB. A level below
    // the threshold passes unchanged.
    return levelDb < thresholdDb ? levelDb : thresholdDb + (levelDb - thresholdDb) / ratio;
}

// The setters come first and update last, so the derived linear threshold, inverse ratio and
// detector coefficients that later checks read reflect the new settings.
template <typename SampleType>
void setUpInstantCompressor (DynamicsCompressor<SampleType>& compressor, double thresholdDb, double ratio)
{
    // Times below 0.001 ms make the envelope follow the level at once.
    compressor.setThreshold (static_cast<SampleType> (thresholdDb));
    compressor.setRatio (static_cast<SampleType> (ratio));
    compressor.setAttack (SampleType (0));
    compressor.setRelease (SampleType (0));
    compressor.update();
}

// Each typed test gets a compressor prepared at 48 kHz with 64-sample blocks and two channels.
// Every case in a test reuses that one instance.
template <typename SampleType>
class DynamicsCompressorTypedTest : public ::testing::Test
{
protected:
    // At 48 kHz the detector's time base is -2π·1000/48000, which
    // TimesBelowOneMicrosecondActAtOnce checks exactly.
    void SetUp() override { compressor.prepare ({ 48000.0, 64, 2 }); }

    // Processes a constant level on both channels and returns the last output of each channel.
    std::vector<SampleType> processConstant (SampleType value, size_t numSamples = 64)
    {
        // The buffer is sized to numSamples, so one call processes the whole run as a single
        // block.
        juce::AudioBuffer<SampleType> buffer (2, static_cast<int> (numSamples));

        // Channel 1 carries the negated value, so the typed tests can check that polarity does not
        // change the applied gain.
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), channel == 0 ? value : -value, static_cast<int> (numSamples));

        juce::dsp::AudioBlock<SampleType> block (buffer);
        compressor.process (juce::dsp::ProcessContextReplacing<SampleType> (block));
        // Only the final sample is returned: with instant times the envelope has settled by then,
        // whatever the previous case left behind.
        return { buffer.getSample (0, static_cast<int> (numSamples) - 1), buffer.getSample (1, static_cast<int> (numSamples) - 1) };
    }

    DynamicsCompressor<SampleType> compressor;
};

using SampleTypes = ::testing::Types<float, double>;
// Every TYPED_TEST below runs once with float and once with double samples.
TYPED_TEST_SUITE (DynamicsCompressorTypedTest, SampleTypes);
} // namespace

TYPED_TEST (DynamicsCompressorTypedTest, ConstructionDefaults)
{
    DynamicsCompressor<TypeParam> fresh;
    // Before anything is processed, the last gain reads 0 rather than unity.
    EXPECT_EQ (fresh.getLastGain(), 0.0f);
    EXPECT_EQ (fresh.getThreshold(), TypeParam (0));
    EXPECT_EQ (fresh.getRatio(), TypeParam (1));
    EXPECT_EQ (fresh.getAttack(), TypeParam (1));
    EXPECT_EQ (fresh.getRelease(), TypeParam (100));
    EXPECT_EQ (fresh.getLinearThreshold(), TypeParam (1));
    EXPECT_EQ (fresh.getInverseRatio(), TypeParam (1));
    // An unprepared compressor reports 44.1 kHz, and its detector has no channels until prepare
    // sizes it.
    EXPECT_EQ (fresh.getSampleRate(), 44100.0);
    EXPECT_EQ (fresh.getDetector().getTimeBase(), -0.142);
    // The coefficient is exp(timeBase / ms). With the default time base -0.142 and 1 ms attack
    // that is exp(-0.142) ≈ 0.86762. The 100 ms release gives exp(-0.00142) ≈ 0.99858.
    EXPECT_NEAR (fresh.getDetector().getAttackCoefficient(), 0.86762126, 1e-7);
    EXPECT_NEAR (fresh.getDetector().getReleaseCoefficient(), 0.99858101, 1e-7);
    EXPECT_EQ (fresh.getDetector().getNumChannels(), 0);

    // The defaults give the same derived values when update derives them (0 dB, ratio 1).
    fresh.update();
    EXPECT_EQ (fresh.getLinearThreshold(), TypeParam (1));
    EXPECT_EQ (fresh.getInverseRatio(), TypeParam (1));
}

TYPED_TEST (DynamicsCompressorTypedTest, HardKneeStaticCurve)
{
    struct Case
    {
        double thresholdDb, ratio, levelDb;
    };

    // Cases below and above the threshold, and extreme ratios. {-50, 5000, -20} expects -50 + 30 /
    // 5000 ≈ -49.994 dB. {-6, 3, 6} feeds a level above full scale and expects -6 + 12 / 3 = -2
    // dB.
    const Case cases[] = {
        { -20.0, 4.0, -30.0 },
        { -20.0, 4.0, -8.0 },
        { -20.0, 4.0, 0.0 },
        { -10.0, 2.0, -4.0 },
        { -30.0, 80.0, 0.0 },
        { -50.0, 5000.0, -20.0 },
        { 0.0, 10.0, -3.0 },
        { -6.0, 3.0, 6.0 },
    };

    for (const auto& c : cases)
    {
        setUpInstantCompressor (this->compressor, c.thresholdDb, c.ratio);
        const auto input = static_cast<TypeParam> (toGain (c.levelDb));
        const auto outputs = this->processConstant (input);
        const auto expectedDb = staticCurve (c.thresholdDb, c.ratio, c.levelDb);

        // The 1e-3 dB tolerance absorbs float rounding in the conversions. The streamed values
        // identify a failing case.
        EXPECT_NEAR (toDecibels (outputs[0]), expectedDb, 1e-3) << c.thresholdDb << " " << c.ratio << " " << c.levelDb;
        EXPECT_NEAR (toDecibels (-outputs[1]), expectedDb, 1e-3);
        // The last gain in dB is output level minus input level. For {-20, 4, -8} that is -17 -
        // (-8) = -9 dB.
        EXPECT_NEAR (toDecibels (this->compressor.getLastGain()), expectedDb - c.levelDb, 1e-3);
    }
}

TYPED_TEST (DynamicsCompressorTypedTest, RatioOneAndEnvelopeAtThresholdKeepUnityGain)
{
    setUpInstantCompressor (this->compressor, -40.0, 1.0);
    // With ratio 1 the inverse ratio must be exactly 1, so the exponent 1/ratio - 1 is exactly
    // zero. That is what lets the next loop compare outputs with EXPECT_EQ rather than a
    // tolerance.
    EXPECT_EQ (this->compressor.getInverseRatio() - TypeParam (1), TypeParam (0));

    // Levels far below, near and above full scale all come back bit-identical, although every one
    // is above the -40 dB threshold.
    for (const auto value : { TypeParam (0.001), TypeParam (0.5), TypeParam (3) })
        EXPECT_EQ (this->processConstant (value)[0], value);

    // An envelope exactly at the linear threshold counts as above it: (1)^(1/ratio - 1) = 1.
    setUpInstantCompressor (this->compressor, 0.0, 10.0);
    EXPECT_EQ (this->compressor.getLinearThreshold(), TypeParam (1));
    EXPECT_EQ (this->processConstant (TypeParam (1))[0], TypeParam (1));
    EXPECT_EQ (this->compressor.getLastGain(), 1.0f);
}

// The settings (-40 dB, 10:1) would pull 0.9 down hard, so an unchanged copy proves isBypassed
// skipped the gain stage on the non-replacing path.
TYPED_TEST (DynamicsCompressorTypedTest, BypassCopiesInputToOutput)
{
    setUpInstantCompressor (this->compressor, -40.0, 10.0);
    juce::AudioBuffer<TypeParam> input (2, 16), output (2, 16);

    for (int i = 0; i < 16; ++i)
    {
        input.setSample (0, i, TypeParam (0.9));
        input.setSample (1, i, TypeParam (-0.9));
    }

    // The output is cleared first so that a copy which never happened would show as zeros instead
    // of matching by chance.
    output.clear();
    juce::dsp::AudioBlock<TypeParam> inBlock (input), outBlock (output);
    juce::dsp::ProcessContextNonReplacing<TypeParam> context (inBlock, outBlock);
    context.isBypassed = true;
    this->compressor.process (context);

    EXPECT_EQ (output.getSample (0, 15), TypeParam (0.9));
    EXPECT_EQ (output.getSample (1, 0), TypeParam (-0.9));
}

TYPED_TEST (DynamicsCompressorTypedTest, TimesBelowOneMicrosecondActAtOnce)
{
    // This is -2π·1000 / 48000 ≈ -0.1309, the value prepare derives for the fixture's 48 kHz rate.
    const auto timeBase = -6283.185307179586 / 48000.0;
    EXPECT_EQ (this->compressor.getDetector().getTimeBase(), timeBase);

    struct Case
    {
        TypeParam milliseconds;
        double expected;
    };

    // 0.0009 ms and negative times fall below the 0.001 ms limit and give a zero coefficient,
    // which means the envelope jumps to the input at once. 0.001 ms is the first time that takes
    // the exponential: exp(-130.9) is about 1e-57, which still rounds to zero as a float but not
    // as a double. 10 ms gives exp(-0.01309) ≈ 0.987.
    const Case cases[] = {
        { TypeParam (0.0009), 0.0 },
        { TypeParam (-5), 0.0 },
        { TypeParam (0.001), std::exp (timeBase / static_cast<double> (TypeParam (0.001))) },
        { TypeParam (10), std::exp (timeBase / 10.0) },
    };

    for (const auto& c : cases)
    {
        this->compressor.setAttack (c.milliseconds);
        this->compressor.setRelease (c.milliseconds);
        this->compressor.update();
        EXPECT_EQ (this->compressor.getDetector().getAttackCoefficient(), static_cast<TypeParam> (c.expected)) << c.milliseconds;
        EXPECT_EQ (this->compressor.getDetector().getReleaseCoefficient(), static_cast<TypeParam> (c.expected));
        // The stored attack time is returned as set, even when negative, so the zero-coefficient
        // case lives only in the derived coefficient.
        EXPECT_EQ (this->compressor.getDetector().getAttackTime(), c.milliseconds);
    }
}

TYPED_TEST (DynamicsCompressorTypedTest, ThresholdAtMinusInfinityKeepsSilenceSilent)
{
    // -200 dB maps to a linear threshold of exactly zero rather than 1e-10, so such thresholds act
    // as minus infinity.
    setUpInstantCompressor (this->compressor, -200.0, 4.0);
    EXPECT_EQ (this->compressor.getLinearThreshold(), TypeParam (0));

    // reset clears the envelope, so the silent block starts from a zero envelope against a zero
    // threshold. The checks below then show this gives unity gain and zero output rather than a
    // non-finite ratio.
    this->compressor.reset();
    const auto silent = this->processConstant (TypeParam (0));
    EXPECT_EQ (silent[0], TypeParam (0));
    EXPECT_EQ (this->compressor.getLastGain(), 1.0f);

    // A nonzero level against the zero linear threshold must still give a finite output.
    const auto loud = this->processConstant (TypeParam (0.5));
    EXPECT_TRUE (std::isfinite (loud[0]));
}

TYPED_TEST (DynamicsCompressorTypedTest, PrepareSizesAndClearsEnvelopesAtEveryRate)
{
    // Each pass calls prepare on an already prepared compressor, from 8 kHz (time base ≈ -0.785)
    // up to 384 kHz. So prepare must resize to three channels and recompute everything each time,
    // not only the first.
    for (const auto rate : { 8000.0, 44100.0, 96000.0, 192000.0, 384000.0 })
    {
        // The times are set before prepare and without update, so the detector's settings must
        // come through prepare itself.
        this->compressor.setAttack (TypeParam (5));
        this->compressor.setRelease (TypeParam (50));
        this->compressor.prepare ({ rate, 32, 3 });

        EXPECT_EQ (this->compressor.getSampleRate(), rate);
        EXPECT_EQ (this->compressor.getDetector().getNumChannels(), 3);
        EXPECT_EQ (this->compressor.getDetector().getTimeBase(), -2.0 * 3.141592653589793 * 1000.0 / rate);
        EXPECT_EQ (this->compressor.getDetector().getTiming().getSampleRate(), rate);

        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ (this->compressor.getDetector().getEnvelope (channel), TypeParam (0));

        // A single sample on channel 1 raises that envelope above zero. reset must then return it
        // to zero without a new prepare.
        this->compressor.getDetector().processSample (1, TypeParam (0.5));
        EXPECT_GT (this->compressor.getDetector().getEnvelope (1), TypeParam (0));
        this->compressor.reset();
        EXPECT_EQ (this->compressor.getDetector().getEnvelope (1), TypeParam (0));
    }
}

// interpolateKnee takes (x0, y0, x1, y1, x) and evaluates the line through both knots at x. The
// first case is the midpoint of (-25, 0) and (-15, -0.75), giving -0.375. The third knot pair is
// flat, so x = 7, outside the knots, still gives 2.
TEST (DynamicsCompressorKneeTest, InterpolateKneeIsTheLineThroughBothKnots)
{
    EXPECT_FLOAT_EQ (DynamicsCompressor<float>::interpolateKnee (-25.0f, 0.0f, -15.0f, -0.75f, -20.0f), -0.375f);
    EXPECT_FLOAT_EQ (DynamicsCompressor<float>::interpolateKnee (0.0f, 1.0f, 2.0f, 5.0f, 1.0f), 3.0f);
    EXPECT_DOUBLE_EQ (DynamicsCompressor<double>::interpolateKnee (1.0, 2.0, 3.0, 2.0, 7.0), 2.0);
}

namespace
{
// Mono fixture with threshold -20 dB, ratio 4 and instant times, so four identical samples settle
// the envelope.
class SoftKneeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        compressor.prepare ({ 48000.0, 64, 1 });
        setUpInstantCompressor (compressor, -20.0, 4.0);
    }

    // Gain in dB applied to a constant level, with adaptive release off.
    double gainDbAt (double levelDb, float kneeDb, float rangeDb, int& flag)
    {
        // The same value is used as key and audio, so output / input in dB is exactly the gain
        // applied. The trailing argument 1 turns adaptive release off.
        const auto x = static_cast<float> (toGain (levelDb));
        float y = 0.0f;

        for (int i = 0; i < 4; ++i)
            y = compressor.processSampleWithKnee (0, x, x, kneeDb, rangeDb, &flag, 1);

        return toDecibels (y / x);
    }

    DynamicsCompressor<float> compressor;
};
} // namespace

TEST_F (SoftKneeTest, SoftKneeIsAStraightDecibelLineUpToTheHardCurve)
{
    // Threshold -20 dB, ratio 4, knee 10 dB: from 0 dB at -25 dB the gain falls 0.375 dB per dB
    // and meets the hard curve (-0.75 dB per dB above -20 dB) at -15 dB.
    struct Case
    {
        double levelDb, expectedGainDb;
    };

    // The knee spans threshold ± knee/2, from -25 to -15 dB, with a gain of -0.375 dB per dB above
    // -25. For example, -22 dB gives -0.375 · 3 = -1.125. At -15 dB both curves give -3.75, so
    // they meet without a step. Above that, -14 dB follows the hard curve: -0.75 · 6 = -4.5.
    const Case cases[] = {
        { -40.0, 0.0 },
        { -25.5, 0.0 },
        { -24.0, -0.375 },
        { -22.0, -1.125 },
        { -20.0, -1.875 },
        { -17.0, -3.0 },
        { -15.5, -3.5625 },
        { -14.0, -4.5 },
        { -5.0, -11.25 },
        { 0.0, -15.0 },
    };

    for (const auto& c : cases)
    {
        int flag = -1;
        EXPECT_NEAR (gainDbAt (c.levelDb, 10.0f, 60.0f, flag), c.expectedGainDb, 2e-3) << c.levelDb;
        // A zero flag means the 60 dB range floor never held the gain in these cases.
        EXPECT_EQ (flag, 0);
    }
}

TEST_F (SoftKneeTest, ZeroKneeOrUnityRatioTakesTheHardCurve)
{
    int flag = -1;

    // A zero knee width gives the hard curve. At -17 dB that is -20 + 3/4 = -19.25 dB out, a gain
    // of -2.25 dB.
    for (const auto levelDb : { -24.0, -20.0, -17.0, -6.0 })
        EXPECT_NEAR (gainDbAt (levelDb, 0.0f, 60.0f, flag), staticCurve (-20.0, 4.0, levelDb) - levelDb, 2e-3) << levelDb;

    // With ratio 1 the knee branch is skipped, so even a 10 dB knee leaves unity gain at every
    // level.
    setUpInstantCompressor (compressor, -20.0, 1.0);

    for (const auto levelDb : { -24.0, -20.0, -6.0 })
        EXPECT_NEAR (gainDbAt (levelDb, 10.0f, 60.0f, flag), 0.0, 1e-4) << levelDb;
}

TEST_F (SoftKneeTest, RangeHoldsTheGainAtItsFloor)
{
    // Ratio 100 at -40 dB pulls a 0 dB signal down by 39.6 dB.
    setUpInstantCompressor (compressor, -40.0, 100.0);

    struct Case
    {
        float rangeDb;
        double expectedGainDb;
        int expectedFlag;
    };

    // The floor sits 0.2 dB below the range, -(range + 0.2). Ranges of 20 and 30 dB clamp the
    // -39.6 dB gain to -20.2 and -30.2 dB and set the flag to 1. A floor of -50.2 dB is never
    // reached, so the flag stays 0.
    const Case cases[] = {
        { 20.0f, -20.2, 1 },
        { 30.0f, -30.2, 1 },
        { 50.0f, -39.6, 0 },
    };

    for (const auto& c : cases)
    {
        int flag = -1;
        EXPECT_NEAR (gainDbAt (0.0, 0.0f, c.rangeDb, flag), c.expectedGainDb, 2e-3) << c.rangeDb;
        EXPECT_EQ (flag, c.expectedFlag) << c.rangeDb;
        // The last gain holds the clamped gain, not the gain from the curve alone.
        EXPECT_NEAR (toDecibels (compressor.getLastGain()), c.expectedGainDb, 2e-3);
    }
}

TEST_F (SoftKneeTest, KeyAndAudioAreSeparate)
{
    // A loud key pulls a quiet audio sample down by the key's gain; the output never gains.
    int flag = -1;
    // The key at 0 dB sets the gain -20 + 20/4 = -15 dB, which is applied to audio at 0.01
    // whatever the audio's own level.
    const auto y = compressor.processSampleWithKnee (0, 1.0f, 0.01f, 0.0f, 60.0f, &flag, 1);
    EXPECT_NEAR (toDecibels (y / 0.01f), -15.0, 2e-3);

    compressor.setThreshold (0.0f);
    compressor.update();
    // A zero key against a 0 dB threshold gives unity gain, so audio at 0.25 passes unchanged. A
    // null flag pointer is accepted as well.
    EXPECT_EQ (compressor.processSampleWithKnee (0, 0.0f, 0.25f, 0.0f, 60.0f, &flag, 1), 0.25f);
    EXPECT_EQ (compressor.processSampleWithKnee (0, 0.0f, 0.25f, 0.0f, 60.0f, nullptr, 1), 0.25f);
}

// The trailing argument 0 enables adaptive release. As libraryKneeStep states it, the release
// doubles once when the detector is releasing, the level sits 0 to 3 dB above the threshold, and
// no doubling is active. It halves back when the detector stops releasing.
TEST (AdaptiveReleaseTest, DoublesOnceJustAboveThresholdAndHalvesOnAttack)
{
    DynamicsCompressor<float> compressor;
    compressor.prepare ({ 48000.0, 64, 1 });
    compressor.setThreshold (-20.0f);
    compressor.setRatio (4.0f);
    compressor.setAttack (0.0f);
    compressor.setRelease (100.0f);
    compressor.update();

    // 1 dB above the -20 dB threshold, inside the 3 dB window. The loud level is 10 dB above,
    // outside it.
    const auto quiet = static_cast<float> (toGain (-19.0)); // 1 dB above the threshold
    const auto loud = static_cast<float> (toGain (-10.0));

    struct Step
    {
        float key;
        float expectedRelease;
        bool expectedActive;
    };

    // First sample attacks; the second holds (releasing) within 3 dB above the threshold.
    const Step steps[] = {
        { quiet, 100.0f, false },
        { quiet, 200.0f, true },
        { quiet, 200.0f, true },
        { loud, 100.0f, false },
        { loud, 100.0f, false }, // releasing 10 dB above the threshold: outside the window
    };

    int flag = 0;

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        compressor.processSampleWithKnee (0, steps[i].key, steps[i].key, 0.0f, 60.0f, &flag, 0);

        EXPECT_EQ (compressor.getRelease(), steps[i].expectedRelease) << i;
        EXPECT_EQ (compressor.isAutoReleaseActive(), steps[i].expectedActive) << i;
    }

    const auto timeBase = compressor.getDetector().getTimeBase();
    // After the halving the release coefficient equals exp(timeBase / 100), so each change of
    // release time is also applied to the detector.
    EXPECT_EQ (compressor.getDetector().getReleaseCoefficient(), static_cast<float> (std::exp (timeBase / 100.0)));

    // With the adaptive release off nothing changes.
    compressor.reset();

    // With adaptive release off, the same quiet run that doubled the release above leaves it at
    // 100 ms.
    for (const auto key : { quiet, quiet, quiet, loud })
    {
        compressor.processSampleWithKnee (0, key, key, 0.0f, 60.0f, &flag, 1);
        EXPECT_EQ (compressor.getRelease(), 100.0f);
    }
}

// The ratio is never set and so stays at its default 1. The output should then equal the
// 0.8-amplitude input, and any sample that is non-finite or louder than 0.8 is counted as bad.
TEST (DynamicsCompressorThreadTest, SettingsWrittenWhileAudioRunsStayConsistent)
{
    // The envelope followers' settings arrive from the parameter thread while audio runs.
    DynamicsCompressor<double> compressor;
    compressor.prepare ({ 48000.0, 256, 2 });
    std::atomic<bool> running { true };

    // Moduli 2, 3 and 5 cycle through many combinations of threshold and times. A release of 0 on
    // every fifth pass also exercises the instant-coefficient branch mid-stream.
    auto changeSettings = [&compressor, &running]
    {
        for (int i = 0; running.load(); ++i)
        {
            compressor.setThreshold ((i % 2) == 0 ? -50.0 : -10.0);
            compressor.setAttack ((i % 3) == 0 ? 1.0 : 1999.0);
            compressor.setRelease ((i % 5) == 0 ? 0.0 : 300.0);
            compressor.update();
        }
    };

    std::thread setter (changeSettings);
    juce::AudioBuffer<double> buffer (2, 256);
    int badSamples = 0;

    // 400 blocks of 256 samples, with the sine phase continuing across blocks so that each block's
    // input differs.
    for (int block = 0; block < 400; ++block)
    {
        for (int i = 0; i < 256; ++i)
        {
            const auto x = 0.8 * std::sin (0.05 * (block * 256 + i));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, -x);
        }

        juce::dsp::AudioBlock<double> audio (buffer);
        compressor.process (juce::dsp::ProcessContextReplacing<double> (audio));

        for (int i = 0; i < 256; ++i)
            if (! std::isfinite (buffer.getSample (0, i)) || std::abs (buffer.getSample (0, i)) > 0.8)
                ++badSamples;
    }

    // Clearing the flag ends the setter loop, so join returns.
    running = false;
    setter.join();
    EXPECT_EQ (badSamples, 0);
}

namespace
{
// One schedule entry: a block length plus the settings applied, each followed by update, before
// that block.
struct CompressorBlock
{
    int length;
    double thresholdDb, ratio, attackMs, releaseMs; // set and updated before the block
};

// Lengths 0, 1, odd and full; settings that put the envelope above and below the threshold, instant
// and slow times, and a threshold at minus infinity.
const std::vector<CompressorBlock> compressorSchedule {
    { 512, -20.0, 4.0, 2.0, 200.0 },
    { 0, -20.0, 4.0, 2.0, 200.0 },
    { 1, -6.0, 4.0, 2.0, 200.0 },
    { 7, -6.0, 5000.0, 0.001, 1.0 },
    { 333, -30.0, 2.0, 0.0, 0.0 },
    { 512, -300.0, 1.0, 10.0, 50.0 },
    { 129, -1.0, 4.0, 2.0, 200.0 },
    { 512, -0.5, 5000.0, 0.001, 1.0 }
};
} // namespace

TYPED_TEST (DynamicsCompressorTypedTest, BlockPathMatchesPerSampleStepsBitForBit)
{
    using T = TypeParam;

    // Up to three channels: a pair runs side by side and a channel left over runs alone.
    for (const auto numChannels : { 1, 2, 3 })
    {
        // Each channel count builds fresh compressors, and each reseeds the generator with 11, so
        // every count gets the same inputs.
        SCOPED_TRACE (numChannels);
        DynamicsCompressor<T> perSample, perBlock;
        perSample.prepare ({ 44100.0, 512, static_cast<juce::uint32> (numChannels) });
        perBlock.prepare ({ 44100.0, 512, static_cast<juce::uint32> (numChannels) });
        juce::Random random (11);
        int blockIndex = 0;

        for (const auto& b : compressorSchedule)
        {
            for (auto* compressor : { &perSample, &perBlock })
            {
                compressor->setThreshold (static_cast<T> (b.thresholdDb));
                compressor->setRatio (static_cast<T> (b.ratio));
                compressor->setAttack (static_cast<T> (b.attackMs));
                compressor->setRelease (static_cast<T> (b.releaseMs));
                compressor->update();
            }

            juce::AudioBuffer<T> input (numChannels, b.length), expected (numChannels, b.length), actual (numChannels, b.length);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < b.length; ++i)
                    input.setSample (ch, i, static_cast<T> ((random.nextDouble() * 2.0 - 1.0) * (0.2 + 0.8 * std::abs (std::sin (0.01 * i + ch)))));

            // The per-sample order of the block path: a pair's two channels in turn, then the one left.
            int channel = 0;
            // The order matters because the single last gain and releasing state compared below
            // hold whatever sample was stepped last.
            for (; channel + 1 < numChannels; channel += 2)
                for (int i = 0; i < b.length; ++i)
                    for (const auto ch : { channel, channel + 1 })
                        expected.setSample (ch, i, perSample.processSample (ch, input.getSample (ch, i)));

            for (; channel < numChannels; ++channel)
                for (int i = 0; i < b.length; ++i)
                    expected.setSample (channel, i, perSample.processSample (channel, input.getSample (channel, i)));

            // Odd blocks run in place, even ones from a separate input.
            juce::dsp::AudioBlock<T> inputBlock (input), outputBlock (actual);
            // Odd blocks copy the input into the output and process in place. Even blocks read the
            // input and write the separate output, so both context kinds must give the same bits.
            if (blockIndex % 2 == 1)
            {
                outputBlock.copyFrom (inputBlock);
                perBlock.process (juce::dsp::ProcessContextReplacing<T> (outputBlock));
            }
            else
            {
                perBlock.process (juce::dsp::ProcessContextNonReplacing<T> (inputBlock, outputBlock));
            }

            for (int ch = 0; ch < numChannels; ++ch)
            {
                // memcmp demands identical bit patterns, which is stricter than ==, since it also
                // tells -0 from +0. A zero-length block compares zero bytes.
                ASSERT_EQ (0, std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch), sizeof (T) * static_cast<size_t> (b.length)))
                    << "block " << blockIndex << ", channel " << ch;
                ASSERT_EQ (perSample.getDetector().getEnvelope (ch), perBlock.getDetector().getEnvelope (ch));
            }

            ASSERT_EQ (perSample.getLastGain(), perBlock.getLastGain()) << "block " << blockIndex;
            ASSERT_EQ (perSample.getDetector().isReleasing(), perBlock.getDetector().isReleasing()) << "block " << blockIndex;
            ++blockIndex;
        }
    }
}

TYPED_TEST (DynamicsCompressorTypedTest, StagesInSeriesMatchOneAfterTheOtherBitForBit)
{
    using T = TypeParam;

    // Stereo runs both stages in one pass; one or three channels, or stages prepared for fewer
    // channels than the block has, take one stage after the other.
    struct Layout
    {
        int blockChannels, firstChannels, secondChannels;
    };

    for (const auto layout : { Layout { 2, 2, 2 }, Layout { 1, 1, 1 }, Layout { 3, 3, 3 }, Layout { 2, 2, 3 }, Layout { 2, 3, 2 } })
    {
        // Encodes the layout as three digits, for example 223 for a stereo block through a stereo
        // and a three-channel stage.
        SCOPED_TRACE (layout.blockChannels * 100 + layout.firstChannels * 10 + layout.secondChannels);
        DynamicsCompressor<T> first, second, firstInSeries, secondInSeries;
        first.prepare ({ 48000.0, 512, static_cast<juce::uint32> (layout.firstChannels) });
        firstInSeries.prepare ({ 48000.0, 512, static_cast<juce::uint32> (layout.firstChannels) });
        second.prepare ({ 48000.0, 512, static_cast<juce::uint32> (layout.secondChannels) });
        secondInSeries.prepare ({ 48000.0, 512, static_cast<juce::uint32> (layout.secondChannels) });
        juce::Random random (13);
        int blockIndex = 0;

        for (const auto& b : compressorSchedule)
        {
            // The second stage limits hard where the first compresses gently.
            for (auto* compressor : { &first, &firstInSeries })
            {
                compressor->setThreshold (static_cast<T> (b.thresholdDb));
                compressor->setRatio (static_cast<T> (b.ratio));
                compressor->setAttack (static_cast<T> (b.attackMs));
                compressor->setRelease (static_cast<T> (b.releaseMs));
                compressor->update();
            }

            for (auto* compressor : { &second, &secondInSeries })
            {
                // Half the first stage's threshold in dB (for example -20 becomes -10), with ratio
                // 5000 and a 0.001 ms attack, so the second stage limits a signal the first has
                // already shaped.
                compressor->setThreshold (static_cast<T> (b.thresholdDb * 0.5));
                compressor->setRatio (T (5000));
                compressor->setAttack (static_cast<T> (0.001));
                compressor->setRelease (static_cast<T> (b.releaseMs * 0.5));
                compressor->update();
            }

            juce::AudioBuffer<T> expected (layout.blockChannels, b.length);

            for (int ch = 0; ch < layout.blockChannels; ++ch)
                for (int i = 0; i < b.length; ++i)
                    expected.setSample (ch, i, static_cast<T> ((random.nextDouble() * 2.0 - 1.0) * (0.2 + 1.5 * std::abs (std::sin (0.01 * i + ch)))));

            // Both paths start from identical copies of the block. The reference runs first and
            // second as two full passes in place.
            juce::AudioBuffer<T> actual (expected);
            juce::dsp::AudioBlock<T> expectedBlock (expected), actualBlock (actual);
            first.process (juce::dsp::ProcessContextReplacing<T> (expectedBlock));
            second.process (juce::dsp::ProcessContextReplacing<T> (expectedBlock));
            DynamicsCompressor<T>::processInSeries (firstInSeries, secondInSeries, actualBlock);

            for (int ch = 0; ch < layout.blockChannels; ++ch)
                ASSERT_EQ (0, std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch), sizeof (T) * static_cast<size_t> (b.length)))
                    << "block " << blockIndex << ", channel " << ch;

            for (const auto& [alone, inSeries] : { std::pair { &first, &firstInSeries }, std::pair { &second, &secondInSeries } })
            {
                // Envelopes are compared only over each stage's own channel count, which can
                // differ from the block's.
                for (int ch = 0; ch < alone->getDetector().getNumChannels(); ++ch)
                    ASSERT_EQ (alone->getDetector().getEnvelope (ch), inSeries->getDetector().getEnvelope (ch));

                ASSERT_EQ (alone->getLastGain(), inSeries->getLastGain()) << "block " << blockIndex;
                ASSERT_EQ (alone->getDetector().isReleasing(), inSeries->getDetector().isReleasing()) << "block " << blockIndex;
            }

            ++blockIndex;
        }
    }
}

namespace
{
// One soft-knee configuration. A zero adaptiveReleaseOff enables release doubling and 1 disables
// it, as in libraryKneeStep.
struct KneeSetting
{
    float thresholdDb, ratio, kneeDb, rangeDb;
    int adaptiveReleaseOff;
};

// The processor's compressor circuit (-50 dB, 20:1, its knee), a wide knee clamped at 0 dB, a range that
// holds the gain at its floor, a unity ratio, an expanding ratio, and a threshold at minus infinity.
const KneeSetting kneeSettings[] = {
    { -50.0f, 20.0f, 6.65f, 50.0f, 0 },
    { -12.0f, 4.0f, 30.0f, 60.0f, 0 },
    { -40.0f, 100.0f, 0.0f, 12.0f, 1 },
    { -20.0f, 1.0f, 10.0f, 60.0f, 0 },
    { -20.0f, 0.5f, 0.0f, 60.0f, 1 },
    { -250.0f, 4.0f, 0.0f, 60.0f, 0 },
};

// Attack 1 ms and release 30 ms are fixed for every setting, so only level, knee and range differ
// between settings. Only channel 0 of the stereo preparation is driven.
void setUpKneeCompressor (DynamicsCompressor<float>& compressor, const KneeSetting& setting)
{
    compressor.prepare ({ 48000.0, 512, 2 });
    compressor.setThreshold (setting.thresholdDb);
    compressor.setRatio (setting.ratio);
    compressor.setAttack (1.0f);
    compressor.setRelease (30.0f);
    compressor.update();
}

// A key swelling from silence to 0 dBFS and back, so that the level crosses threshold, knee and release
// window many times; the audio is a different signal.
std::vector<float> kneeSignal (int numSamples, int seed)
{
    // Each seed gives a repeatable signal, and different seeds make key and audio differ.
    juce::Random random (seed);
    std::vector<float> samples ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // A raised cosine with seven cycles over the length, cubed below, so the level swells from
        // zero to full scale and back seven times.
        const auto swell = 0.5 - 0.5 * std::cos (2.0 * 3.141592653589793 * 7.0 * i / numSamples);
        samples[(size_t) i] = (float) (std::pow (swell, 3.0) * (2.0 * random.nextDouble() - 1.0));
    }

    // Besides the first sample, which the swell already makes zero, one exact zero is forced
    // mid-signal.
    samples[100] = 0.0f;
    return samples;
}

// The soft knee as a sample-by-sample formula with the C library's log10 and pow.
float libraryKneeStep (DynamicsCompressor<float>& compressor, bool& slowRelease, float key, float audio, const KneeSetting& setting)
{
    // Both conversions stop at -100 dB: zero or tiny gains map to -100 dB, and -100 dB or less
    // maps back to exactly zero gain.
    const auto toDb = [] (float gain)
    { return gain > 0.0f ? std::max (20.0f * std::log10 (gain), -100.0f) : -100.0f; };
    const auto toGain = [] (float decibels)
    { return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f; };

    auto& detector = compressor.getDetector();
    const auto envelope = detector.processSample (0, key);
    const auto levelDb = toDb (envelope);
    const auto threshold = setting.thresholdDb;

    // The adaptive release is applied before the gain, so the release change affects only the
    // envelope of later samples, not this one.
    if (setting.adaptiveReleaseOff == 0)
    {
        const auto overshoot = levelDb - threshold;

        if (detector.isReleasing() && ! slowRelease && overshoot >= 0.0f && overshoot < 3.0f)
        {
            compressor.setRelease (compressor.getRelease() * 2.0f);
            compressor.update();
            slowRelease = true;
        }
        else if (! detector.isReleasing() && slowRelease)
        {
            slowRelease = false;
            compressor.setRelease (compressor.getRelease() / 2.0f);
            compressor.update();
        }
    }

    auto gain = compressor.hardKneeGain (envelope);
    const auto knee = setting.kneeDb;

    // The knee applies only for ratios above 1, a positive width, and a level strictly inside
    // (threshold - knee/2, threshold + knee/2). Otherwise the hard-knee gain stands.
    if (setting.ratio > 1.0f && knee > 0.0f && threshold - knee / 2.0f < levelDb && levelDb < threshold + knee / 2.0f)
    {
        const auto low = threshold - knee / 2.0f;
        // The upper knot is clamped at 0 dB, and the exponent is the knot line evaluated at the
        // threshold. For -12 dB, 4:1 and a 30 dB knee, the knots are (-27, 0) and (0, -0.75),
        // giving -0.75 · 15 / 27 ≈ -0.417.
        const auto exponent = DynamicsCompressor<float>::interpolateKnee (low, 0.0f, std::min (0.0f, threshold + knee / 2.0f), compressor.getInverseRatio() - 1.0f, threshold);
        // Raising the level ratio to the exponent makes the gain in dB equal exponent · (level -
        // low), a straight line in dB. Below the lower knot the gain is unity.
        gain = envelope < toGain (low) ? 1.0f : std::pow (envelope / toGain (low), exponent);
    }

    const auto gainDb = toDb (gain);
    const auto floorDb = -(setting.rangeDb + 0.2f);
    // The gain is held at the floor -(range + 0.2) dB and capped at unity, so an expanding ratio
    // never raises the audio.
    return std::min (1.0f, toGain (gainDb < floorDb ? floorDb : gainDb)) * audio;
}
} // namespace

TEST (SoftKneeRunTest, ARunGivesWhatSampleBySampleGivesBitForBit)
{
    constexpr int numSamples = 4096;
    const auto key = kneeSignal (numSamples, 1);
    const auto audio = kneeSignal (numSamples, 2);

    for (const auto& setting : kneeSettings)
    {
        // Runs from a single sample up to the whole signal in one call. Where the length does not
        // divide 4096, the final run is shorter.
        for (const auto runLength : { 1, 7, 255, 256, 300, 512, 4096 })
        {
            SCOPED_TRACE (testing::Message() << setting.thresholdDb << " dB, ratio " << setting.ratio << ", runs of " << runLength);
            DynamicsCompressor<float> bySample, byRun;
            setUpKneeCompressor (bySample, setting);
            setUpKneeCompressor (byRun, setting);
            auto runOutput = audio;
            std::vector<float> runGains ((size_t) numSamples);

            for (int start = 0; start < numSamples; start += runLength)
            {
                const auto length = std::min (runLength, numSamples - start);
                int runFlag = -1;
                // Each run writes its outputs in place, plus one gain per sample. runFlag holds
                // one value for the whole run.
                byRun.processWithKnee (0, key.data() + start, runOutput.data() + start, runGains.data() + start, length, setting.kneeDb, setting.rangeDb, &runFlag, setting.adaptiveReleaseOff);

                for (int i = start; i < start + length; ++i)
                {
                    int sampleFlag = -1;
                    const auto y = bySample.processSampleWithKnee (0, key[(size_t) i], audio[(size_t) i], setting.kneeDb, setting.rangeDb, &sampleFlag, setting.adaptiveReleaseOff);
                    ASSERT_EQ (std::memcmp (&y, &runOutput[(size_t) i], sizeof (float)), 0) << i;
                    ASSERT_EQ (bySample.getLastGain(), runGains[(size_t) i]) << i;

                    // The run's flag is compared only with the flag from the run's last sample.
                    if (i == start + length - 1)
                        ASSERT_EQ (sampleFlag, runFlag);
                }

                // After each run the two compressors must agree on every piece of state a later
                // run depends on.
                ASSERT_EQ (bySample.getLastGain(), byRun.getLastGain());
                ASSERT_EQ (bySample.getRelease(), byRun.getRelease());
                ASSERT_EQ (bySample.isAutoReleaseActive(), byRun.isAutoReleaseActive());
                ASSERT_EQ (bySample.getDetector().getEnvelope (0), byRun.getDetector().getEnvelope (0));
            }
        }
    }
}

TEST (SoftKneeRunTest, StaysWithinTheLibraryFormulasOfTheCurve)
{
    // The gains from base-2 logs and powers against the formulas in dB with the library's log10 and pow:
    // the same curve, so each output stays within a few parts in a million of the formulas' output.
    constexpr int numSamples = 48000;
    const auto key = kneeSignal (numSamples, 3);
    const auto audio = kneeSignal (numSamples, 4);

    for (const auto& setting : kneeSettings)
    {
        SCOPED_TRACE (testing::Message() << setting.thresholdDb << " dB, ratio " << setting.ratio);
        DynamicsCompressor<float> compressor, formulas;
        setUpKneeCompressor (compressor, setting);
        setUpKneeCompressor (formulas, setting);
        auto output = audio;
        // Null gain and flag pointers are accepted for a whole-signal run.
        compressor.processWithKnee (0, key.data(), output.data(), nullptr, numSamples, setting.kneeDb, setting.rangeDb, nullptr, setting.adaptiveReleaseOff);

        // Mirrors the compressor's adaptive-release state for the formula copy, starting inactive.
        auto slowRelease = false;
        auto worst = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto expected = libraryKneeStep (formulas, slowRelease, key[(size_t) i], audio[(size_t) i], setting);
            // The error is relative to the audio magnitude, with a floor of 1e-30 so that the zero
            // samples from kneeSignal do not divide by zero.
            worst = std::max (worst, std::abs ((double) output[(size_t) i] - expected) / std::max (1e-30, std::abs ((double) audio[(size_t) i])));
        }

        EXPECT_LE (worst, 1e-5);
    }
}
