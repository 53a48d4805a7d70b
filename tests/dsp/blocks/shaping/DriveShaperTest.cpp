/*
 * Tests DriveShaper, a per-sample shaper with two curves. The soft clip clamps to ±1, applies a
 * triple cubic and scales by -4 dB. The sine curve is +4 dB and feeds a DC-removing OnePoleLP.
 * Drive controls bypass and is capped at one. Each module registers with a shared stk::DSPContext,
 * and the context's rate changes retune the module's DC filter. Further tests check curve
 * switching, reset, settings written from another thread, and that the run, frame and side-by-side
 * paths give bit-for-bit what the per-sample path gives.
 */
#include "dsp/blocks/shaping/DriveShaper.h"
#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/filters/OnePoleLP.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

namespace
{
constexpr double pi = 3.141592653589793;

// Expected outputs worked out separately (single-precision steps emulated with correctly
// rounded operations), so they are exact bit patterns.
struct SoftClipCase
{
    float input;
    float drive;
    float expected;
};

// At drive 1, the inputs 1, 3 and 0.999 all give 0.630957365, the soft-clip gain times a curve
// value of one, since inputs beyond ±1 are clamped before the cubic.
const SoftClipCase softClipCases[] = {
    { 0.0f, 1.0f, 0.0f },
    { 1.0f, 1.0f, 0.630957365f },
    { 3.0f, 1.0f, 0.630957365f },
    { -1.0f, 1.0f, -0.630957365f },
    { 0.5f, 1.0f, 0.615372539f },
    { -0.25f, 1.0f, -0.4519324f },
    { 0.8f, 0.5f, 0.980953574f },
    { -0.3f, 0.75f, -0.493993402f },
    { 2.0f, 0.25f, 2.11537266f },
    { 0.1f, 0.1f, 0.111288913f },
    { 0.999f, 1.0f, 0.630957365f },
    // Inputs whose result differs by a step between the cubic in single and in double precision.
    { 0.594195127f, 1.0f, 0.627214134f },
    { -0.623921394f, 1.0f, -0.628771365f },
    { -0.70707649f, 1.0f, -0.630601704f },
    { 0.657011926f, 1.0f, 0.629829049f },
};

// processSample works in place on its argument, so the helper passes its own copy and returns the
// changed value.
float process (DriveShaper& module, float x)
{
    module.processSample (x);
    return x;
}

class DriveShaperTest : public ::testing::Test
{
protected:
    // Declared before module, so the context is built first and destroyed last around the module
    // that registers with it.
    stk::DSPContext context;
    DriveShaper module { context };
};
} // namespace

TEST_F (DriveShaperTest, StartsBypassedWithHalfDriveAndSoftClip)
{
    EXPECT_TRUE (module.isBypassed());
    EXPECT_EQ (module.getDrive(), 0.5f);
    EXPECT_FALSE (module.isSineCurve());

    for (const auto x : { 0.0f, 0.3f, -2.0f, 7.5f })
        EXPECT_EQ (process (module, x), x);
}

TEST_F (DriveShaperTest, OutputGainsArePlusAndMinusFourDecibels)
{
    // These are 10^(-4/20) and 10^(4/20).
    EXPECT_FLOAT_EQ (DriveShaper::softClipOutputGain, 0.63095737f);
    EXPECT_FLOAT_EQ (DriveShaper::sineCurveOutputGain, 1.5848932f);
    EXPECT_NEAR (20.0 * std::log10 (DriveShaper::softClipOutputGain), -4.0, 1e-5);
    EXPECT_NEAR (20.0 * std::log10 (DriveShaper::sineCurveOutputGain), 4.0, 1e-5);
}

TEST_F (DriveShaperTest, SoftClipMatchesWorkedValues)
{
    for (const auto& c : softClipCases)
    {
        module.setDrive (c.drive);
        EXPECT_EQ (process (module, c.input), c.expected) << "input " << c.input << " drive " << c.drive;
    }
}

TEST_F (DriveShaperTest, SoftClipFollowsTheTripleCubic)
{
    // (1.5 y - 0.5 y^3) applied three times, then -4 dB: checked in long double over the range.
    module.setDrive (1.0f);

    // Worked case x = 0.5: the cubic gives 0.6875, then 0.86877, then 0.97530, and times 0.630957
    // that is 0.61537, matching the table entry.
    for (int i = -120; i <= 120; ++i)
    {
        const auto x = static_cast<float> (i) / 100.0f;
        long double y = std::clamp (static_cast<long double> (x), -1.0L, 1.0L);

        for (int pass = 0; pass < 3; ++pass)
            y = 1.5L * y - 0.5L * y * y * y;

        EXPECT_NEAR (process (module, x), static_cast<double> (y) * std::pow (10.0, -0.2), 2e-6) << x;
    }
}

TEST_F (DriveShaperTest, DriveThresholdAndLimit)
{
    struct Case
    {
        float requested;
        bool bypassed;
        float stored;
    };

    // Drives at or below 0.0001, negative or NaN bypass and store 0; 0.00011 is kept; anything
    // above 1 is stored as 1.
    const Case cases[] = {
        { 0.0001f, true, 0.0f },
        { 0.00011f, false, 0.00011f },
        { 0.0f, true, 0.0f },
        { -0.5f, true, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), true, 0.0f },
        { 0.6f, false, 0.6f },
        { 1.0f, false, 1.0f },
        { 1.5f, false, 1.0f },
    };

    for (const auto& c : cases)
    {
        module.setDrive (c.requested);
        EXPECT_EQ (module.isBypassed(), c.bypassed) << c.requested;
        EXPECT_EQ (module.getDrive(), c.stored) << c.requested;

        // A bypassed module hands the input back unchanged.
        if (c.bypassed)
            EXPECT_EQ (process (module, 0.77f), 0.77f);
    }
}

TEST_F (DriveShaperTest, DriveAboveOneGivesTheCurveAlone)
{
    DriveShaper reference (context);
    module.setDrive (1.5f);
    reference.setDrive (1.0f);

    for (const auto x : { -2.0f, -0.4f, 0.2f, 0.9f })
        EXPECT_EQ (process (module, x), process (reference, x));
}

TEST_F (DriveShaperTest, DcFilterFollowsTheContextRate)
{
    // exp (-pi / rate) equals exp (-2 pi fc / rate) with fc = 0.5 Hz; an untouched context runs at
    // 44100 Hz.
    EXPECT_EQ (module.getDcFilter().getCoefficient(), static_cast<float> (std::exp (-pi / 44100.0)));

    for (const auto rate : { 8000.0, 48000.0, 96000.0, 384000.0 })
    {
        context.setSampleRate (rate);
        // Only the context is told the new rate; the module's filter follows through its
        // registration as a client.
        EXPECT_EQ (module.getDcFilter().getCoefficient(), static_cast<float> (std::exp (-pi / rate))) << rate;
    }

    // The divisor takes effect with the next rate change.
    context.setRateDivisor (2);
    context.setSampleRate (48000.0);
    EXPECT_EQ (module.getDcFilter().getCoefficient(), static_cast<float> (std::exp (-pi / 24000.0)));
}

TEST_F (DriveShaperTest, ModulesRegisterInConstructionOrderAndUnregisterOnDestruction)
{
    auto second = std::make_unique<DriveShaper> (context);
    DriveShaper third (context);

    // The fixture's module was constructed first, so it is client 0.
    ASSERT_EQ (context.getClients().size(), 3u);
    EXPECT_EQ (context.getClients()[0], &module);
    EXPECT_EQ (context.getClients()[1], second.get());
    EXPECT_EQ (context.getClients()[2], &third);

    second.reset();
    ASSERT_EQ (context.getClients().size(), 2u);
    EXPECT_EQ (context.getClients()[1], &third);
}

TEST_F (DriveShaperTest, DcFilterIsPresetToTheSineCurveOfSilence)
{
    // This preset state lets silence through the sine curve give exactly zero from the very first
    // sample, with no settling.
    EXPECT_FLOAT_EQ (module.getDcFilter().getState(), -0.25904271f);

    module.setSineCurve (true);
    module.setDrive (1.0f);

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (process (module, 0.0f), 0.0f) << i;
}

TEST_F (DriveShaperTest, SineCurveMatchesWorkedSequence)
{
    context.setSampleRate (48000.0);
    module.setSineCurve (true);
    module.setDrive (1.0f);

    const float inputs[] = { 0.0f, 0.5f, 0.5f, -0.7f, 1.2f, 0.0f };
    // The repeated 0.5 comes out slightly lower the second time as the DC filter begins to follow
    // the input.
    const float expected[] = { 0.0f, 0.840378225f, 0.840323269f, -0.141672626f, 3.26478028f, -0.00031443339f };

    for (size_t i = 0; i < std::size (inputs); ++i)
        EXPECT_NEAR (process (module, inputs[i]), expected[i], 2e-6) << i;
}

TEST_F (DriveShaperTest, SineCurveRemovesDcFromASteadyInput)
{
    context.setSampleRate (8000.0);
    module.setSineCurve (true);
    module.setDrive (1.0f);

    // 0.5 Hz corner: after ten seconds of a constant input the output has decayed to nothing.
    float y = 0.0f;

    // 80000 samples is ten seconds at 8000 Hz; the filter's gap to a constant shrinks by the
    // coefficient to the 80000th power, e^(-10 pi), about 2e-14.
    for (int i = 0; i < 80000; ++i)
        y = process (module, 0.4f);

    EXPECT_NEAR (y, 0.0f, 1e-4f);
}

TEST_F (DriveShaperTest, SelectingTheSameCurveTwiceChangesNothing)
{
    module.setDrive (1.0f);
    module.setSineCurve (true);
    module.setSineCurve (true);
    EXPECT_TRUE (module.isSineCurve());
    // Selecting the sine curve again keeps the silence preset intact, so the output is still
    // exactly zero.
    EXPECT_EQ (process (module, 0.0f), 0.0f);

    module.setSineCurve (false);
    EXPECT_FALSE (module.isSineCurve());
    EXPECT_EQ (process (module, 1.0f), 0.630957365f);

    // reset keeps drive and curve.
    module.reset();
    EXPECT_EQ (module.getDrive(), 1.0f);
    EXPECT_FALSE (module.isSineCurve());
}

TEST_F (DriveShaperTest, SettingsChangedFromAnotherThreadNeverCorruptTheOutput)
{
    // Run under ThreadSanitizer (CORVANE_TSAN) this also proves the hand-over race-free.
    std::atomic<bool> running { true };

    // Toggles between bypass (drive 0) and drive 0.8 and switches the curve every third pass, as
    // fast as the loop runs.
    auto changeSettings = [this, &running]
    {
        for (int i = 0; running.load(); ++i)
        {
            module.setDrive ((i % 2) == 0 ? 0.0f : 0.8f);
            module.setSineCurve ((i % 3) == 0);
        }
    };

    std::thread setter (changeSettings);
    int badSamples = 0;

    for (int i = 0; i < 200000; ++i)
    {
        const auto y = process (module, std::sin (static_cast<float> (i) * 0.01f));

        // The limit of 5 leaves room for sine-curve outputs above one while still catching wild
        // values.
        if (! std::isfinite (y) || std::abs (y) > 5.0f)
            ++badSamples;
    }

    running = false;
    setter.join();
    EXPECT_EQ (badSamples, 0);
}

TEST (OnePoleLPTest, BlendsInputAndStateWithTheCoefficient)
{
    stk::DSPContext context;
    OnePoleLP filter (context);
    // Starts with coefficient 1 and state 0, and building it does not register with the context.
    EXPECT_EQ (filter.getCoefficient(), 1.0f);
    EXPECT_EQ (filter.getState(), 0.0f);
    EXPECT_TRUE (context.getClients().empty());

    filter.setCoefficient (0.75f);
    filter.setState (2.0f);
    EXPECT_EQ (filter.process (4.0f), 2.5f); // 0.25 * 4 + 0.75 * 2
    // An input equal to the state is a fixed point of the blend.
    EXPECT_EQ (filter.process (2.5f), 2.5f);
    EXPECT_EQ (filter.getState(), 2.5f);
}

TEST_F (DriveShaperTest, RunsAndFramesGiveExactlyWhatSampleBySampleGives)
{
    // Includes values beyond the clip points, NaN and infinities, where the branch-free clamp must
    // still agree with the per-sample path, and values whose sine leaves the lane-parallel reduction.
    std::vector<float> input;
    // The amplitude grows from 1 to 6 over the loop, so later values pass the clip points.
    for (int i = 0; i < 301; ++i)
        input.push_back ((float) std::sin (i * 0.37) * (1.0f + (float) i / 60.0f));
    input.insert (input.end(), { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f, 200.0f, -3.0e6f, 150.5f });

    // NaN payloads may differ between paths, so any two NaNs count as equal; every other value
    // must match bit for bit.
    const auto sameBits = [] (float a, float b)
    { return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b)); };

    for (const auto sine : { false, true })
    {
        SCOPED_TRACE (sine ? "sine curve" : "soft clip");
        DriveShaper reference (context), runs (context), frames (context);

        for (auto* module : { &reference, &runs, &frames })
        {
            module->setSineCurve (sine);
            module->setDrive (0.8f);
        }

        // Reference: channel 0 then channel 1, sample by sample.
        auto expectedRuns = input;
        // The second channel is the reversed input, so the two channels differ.
        auto second = input;
        std::reverse (second.begin(), second.end());
        auto expectedSecond = second;

        // One module runs all of channel 0 and then all of channel 1, so two process calls must
        // carry state from one call into the next just as per-sample calls do.
        for (auto& sample : expectedRuns)
            reference.processSample (sample);
        for (auto& sample : expectedSecond)
            reference.processSample (sample);

        auto left = input, right = second;
        runs.process (left.data(), (int) left.size());
        runs.process (right.data(), (int) right.size());

        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_TRUE (sameBits (left[i], expectedRuns[i])) << i;
            ASSERT_TRUE (sameBits (right[i], expectedSecond[i])) << i;
        }

        // Frames: the interleaved order.
        DriveShaper interleaved (context);
        interleaved.setSineCurve (sine);
        interleaved.setDrive (0.8f);
        auto frameLeft = input, frameRight = second, expectedLeft = input, expectedRight = second;

        // processFrames must match samples fed alternately left and right through one module, that
        // is one shared state advanced in frame order.
        for (size_t i = 0; i < input.size(); ++i)
        {
            interleaved.processSample (expectedLeft[i]);
            interleaved.processSample (expectedRight[i]);
        }

        float* channels[] { frameLeft.data(), frameRight.data() };
        frames.processFrames (channels, 2, (int) input.size());

        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_TRUE (sameBits (frameLeft[i], expectedLeft[i])) << i;
            ASSERT_TRUE (sameBits (frameRight[i], expectedRight[i])) << i;
        }
    }
}

TEST_F (DriveShaperTest, TwoModulesSideBySideGiveWhatEachGivesAlone)
{
    struct Setting
    {
        bool sine;
        float drive;
    };

    // Drive 0 bypasses; every ordered pair of the four settings is tried with one to three
    // channels.
    const Setting settings[] { { true, 0.3f }, { true, 0.9f }, { false, 0.5f }, { true, 0.0f } };

    for (const auto& first : settings)
    {
        for (const auto& second : settings)
        {
            for (const int numChannels : { 1, 2, 3 })
            {
                SCOPED_TRACE (juce::String (first.sine ? "sine " : "clip ") + juce::String (first.drive) + ", "
                              + juce::String (second.sine ? "sine " : "clip ") + juce::String (second.drive) + ", channels " + juce::String (numChannels));
                DriveShaper aloneFirst (context), aloneSecond (context), pairedFirst (context), pairedSecond (context);

                for (auto* module : { &aloneFirst, &pairedFirst })
                {
                    module->setSineCurve (first.sine);
                    module->setDrive (first.drive);
                }

                for (auto* module : { &aloneSecond, &pairedSecond })
                {
                    module->setSineCurve (second.sine);
                    module->setDrive (second.drive);
                }

                // Two blocks, the first longer than one internal chunk, on two different signals.
                for (const int numSamples : { 301, 77 })
                {
                    juce::AudioBuffer<float> a (numChannels, numSamples), b (numChannels, numSamples);

                    for (int channel = 0; channel < numChannels; ++channel)
                    {
                        for (int i = 0; i < numSamples; ++i)
                        {
                            a.setSample (channel, i, 1.7f * (float) std::sin (0.05 * i + channel));
                            b.setSample (channel, i, 0.8f * (float) std::cos (0.11 * i * (channel + 1)));
                        }
                    }

                    auto expectedA = a, expectedB = b;
                    // The expected buffers come from each module run alone on its own signal.
                    aloneFirst.processFrames (expectedA.getArrayOfWritePointers(), numChannels, numSamples);
                    aloneSecond.processFrames (expectedB.getArrayOfWritePointers(), numChannels, numSamples);
                    // The paired modules carry the same settings, so each result must equal its
                    // lone counterpart bit for bit, across both blocks.
                    DriveShaper::processFramesSideBySide (pairedFirst, a.getArrayOfWritePointers(), pairedSecond, b.getArrayOfWritePointers(), numChannels, numSamples);

                    for (int channel = 0; channel < numChannels; ++channel)
                    {
                        ASSERT_EQ (0, std::memcmp (a.getReadPointer (channel), expectedA.getReadPointer (channel), sizeof (float) * (size_t) numSamples));
                        ASSERT_EQ (0, std::memcmp (b.getReadPointer (channel), expectedB.getReadPointer (channel), sizeof (float) * (size_t) numSamples));
                    }
                }
            }
        }
    }
}
