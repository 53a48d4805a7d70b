// The cutoff filters: stepped frequencies, the third-order stages they hand to the cascade pass, and
// their slopes.
#include "dsp/FilterResponse.h"

#include "dsp/sections/CutoffFilter.h"
#include "dsp/sections/SectionTestAccess.h"

#include <gtest/gtest.h>

using namespace FilterResponse;

namespace
{
// Copies the coefficient array out of the stage's state, so two stages compare by value.
juce::Array<float> coefficientsOf (const FilterStage& stage) { return stage.state->coefficients; }

// Runs only the cutoff's third-order stages, as the cascade pass does.
void processThirdOrder (CutoffFilter& filter, juce::AudioBuffer<float>& buffer)
{
    // The runs are handed over as a pointer and a count, the way the cascade pass takes them.
    const auto runs = filter.getThirdOrderRuns();
    processFilterStages (runs.data(), (int) runs.size(), buffer, buffer.getNumChannels());
}

struct ResponseCase
{
    bool highPass;
    double sampleRate;
    float corner;
    double probe;
    double toleranceDb; // float processing of very low corners drifts a little from the ideal design
};

class ThirdOrderResponse : public ::testing::TestWithParam<ResponseCase>
{
};
} // namespace

TEST_P (ThirdOrderResponse, ThirdOrderButterworthMagnitude)
{
    const auto c = GetParam();
    CutoffFilter filter { c.highPass ? CutoffFilter::highPassSettings : CutoffFilter::lowPassSettings };
    // A block as long as impulseLength, so the impulse that measuredMagnitude analyses presumably
    // fits in one block.
    filter.prepare ({ c.sampleRate, (juce::uint32) impulseLength, 1 }, 1, c.corner);

    // The ideal third-order Butterworth magnitude at the probe frequency, the reference for the
    // measured response.
    const auto expected = c.highPass ? butterworthHighPass (3, c.probe, c.corner, c.sampleRate)
                                     : butterworthLowPass (3, c.probe, c.corner, c.sampleRate);
    const auto measured = measuredMagnitude ([&] (auto& b)
                                             { processThirdOrder (filter, b); },
                                             c.probe,
                                             c.sampleRate);

    // The comparison is in decibels with a −300 dB floor, so a zero gain does not become minus
    // infinity.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (measured, -300.0), juce::Decibels::gainToDecibels (expected, -300.0), c.toleranceDb);
}

// Each corner is probed at the corner itself and also two octaves into the stop band. The 20 Hz
// corner at 44.1 kHz gets a looser tolerance.
INSTANTIATE_TEST_SUITE_P (CornersAndStopBands,
                          ThirdOrderResponse,
                          ::testing::Values (ResponseCase { true, 48000.0, 1000.0f, 1000.0, 0.005 }, // -3 dB at the corner
                                             ResponseCase { true, 48000.0, 1000.0f, 250.0, 0.02 }, // two octaves down: about -36 dB
                                             ResponseCase { true, 44100.0, 20.0f, 20.0, 0.05 },
                                             ResponseCase { false, 48000.0, 5000.0f, 5000.0, 0.005 },
                                             ResponseCase { false, 48000.0, 5000.0f, 20000.0, 0.02 },
                                             ResponseCase { false, 96000.0, 15000.0f, 15000.0, 0.005 }));

// The order-3 designs' stages 0 and 1 must match the filter's third-order stages bit for bit, for
// both a high-pass and a low-pass.
TEST (CutoffFilter, ThirdOrderStagesMatchJuceHighOrderButterworthDesign)
{
    CutoffFilter highPass { CutoffFilter::highPassSettings }, lowPass { CutoffFilter::lowPassSettings };
    highPass.prepare ({ 44100.0, 64, 2 }, 2, 123.0f);
    lowPass.prepare ({ 44100.0, 64, 2 }, 2, 8000.0f);

    using Design = juce::dsp::FilterDesign<float>;
    const auto highPassDesign = Design::designIIRHighpassHighOrderButterworthMethod (123.0f, 44100.0, 3);
    const auto lowPassDesign = Design::designIIRLowpassHighOrderButterworthMethod (8000.0f, 44100.0, 3);

    EXPECT_EQ (coefficientsOf (SectionTestAccess::thirdOrderStage (highPass, 0)), highPassDesign[0]->coefficients);
    EXPECT_EQ (coefficientsOf (SectionTestAccess::thirdOrderStage (highPass, 1)), highPassDesign[1]->coefficients);
    EXPECT_EQ (coefficientsOf (SectionTestAccess::thirdOrderStage (lowPass, 0)), lowPassDesign[0]->coefficients);
    EXPECT_EQ (coefficientsOf (SectionTestAccess::thirdOrderStage (lowPass, 1)), lowPassDesign[1]->coefficients);
}

// The filter is prepared for one channel only; a second channel must come through untouched.
TEST (CutoffFilter, ChannelsBeyondThePreparedOnesPassUnchanged)
{
    CutoffFilter lowPass { CutoffFilter::lowPassSettings };
    lowPass.prepare ({ 44100.0, 16, 1 }, 1, 100.0f);

    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    processThirdOrder (lowPass, buffer);

    // An impulse into a 100 Hz low-pass drops below 1 on its first sample, while the channel
    // beyond the prepared one keeps exactly 1.
    EXPECT_LT (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 0), 1.0f);
}

// The third-order stages run only when the filter is enabled and the slope is exactly 2. Slopes 0,
// 1 and 2.5 bypass them, and so does a disabled filter.
TEST (CutoffFilter, ThirdOrderStagesRunOnlyAtTheSteepestSlopeWhileOn)
{
    const struct
    {
        bool enabled;
        float slope;
        bool bypassed;
    } cases[] { { true, 0.0f, true }, { true, 1.0f, true }, { true, 2.0f, false }, { false, 2.0f, true }, { true, 2.5f, true } };

    for (const auto& c : cases)
    {
        CutoffFilter highPass { CutoffFilter::highPassSettings };
        highPass.setEnabled (c.enabled);
        highPass.setSlope (c.slope);
        EXPECT_EQ (SectionTestAccess::isThirdOrderBypassed (highPass), c.bypassed) << c.enabled << " " << c.slope;
    }
}

TEST (CutoffFilter, FrequenciesReachingTheFiltersStayBelowNyquist)
{
    // 8000 / 2.205: the smoother keeps the frequency asked for.
    CutoffFilter lowPass { CutoffFilter::lowPassSettings };
    lowPass.prepare ({ 8000.0, 64, 2 }, 2, 3000.0f);
    // The limit is 8000 divided by the float 2.205f widened to double, about 3628 Hz. The exact
    // comparisons below hold only if the filter rounds its limit the same way.
    const auto limit = (float) (8000 / (double) 2.205f);

    // With a glide of 0, one advanceFrequency brings the smoother straight to 9000. The filters
    // are clamped to the limit, while the smoother keeps 9000.
    lowPass.setGlide (0.0f, 44100, 9000.0f);
    lowPass.advanceFrequency();

    EXPECT_EQ (SectionTestAccess::pairFilter (lowPass, 0).getCutoffFrequency(), limit);
    EXPECT_EQ (SectionTestAccess::pairFilter (lowPass, 1).getCutoffFrequency(), limit);
    EXPECT_EQ (SectionTestAccess::resonancePeak (lowPass).getFrequency(), limit);
    EXPECT_EQ (SectionTestAccess::frequencySmoother (lowPass).getCurrentValue(), 9000.0f);
}

// A drifted cutoff of 30000 lies above the 20000 maximum. The third-order stages, both pair
// filters and the resonance peak are all tuned to 20000, and the base setting is left alone.
TEST (CutoffFilter, DriftedCutoffRetunesEveryFilterWithinTheRange)
{
    CutoffFilter lowPass { CutoffFilter::lowPassSettings };
    lowPass.prepare ({ 48000.0, 64, 2 }, 2, 5000.0f);
    lowPass.setMaxFrequency (20000.0f);

    SectionTestAccess::applyDriftedCutoff (lowPass, 30000.0f);

    using Design = juce::dsp::FilterDesign<float>;
    const auto design = Design::designIIRLowpassHighOrderButterworthMethod (20000.0f, 48000.0, 3);
    EXPECT_EQ (coefficientsOf (SectionTestAccess::thirdOrderStage (lowPass, 0)), design[0]->coefficients);
    EXPECT_EQ (coefficientsOf (SectionTestAccess::thirdOrderStage (lowPass, 1)), design[1]->coefficients);
    EXPECT_EQ (SectionTestAccess::pairFilter (lowPass, 0).getCutoffFrequency(), 20000.0f);
    EXPECT_EQ (SectionTestAccess::pairFilter (lowPass, 1).getCutoffFrequency(), 20000.0f);
    EXPECT_EQ (SectionTestAccess::resonancePeak (lowPass).getFrequency(), 20000.0f);
    EXPECT_EQ (lowPass.getBaseFrequency(), 5000.0f); // the setting stays
}

//==============================================================================
TEST (StepTables, SteppedHighPassSnapsToItsSteps)
{
    // Each threshold lies midway between neighbouring steps: 45 between 20 and 70, 85 between 70
    // and 100, and 6250 between 5000 and 7500. Anything from 6250 up, 20000 included, gives 7500.
    const std::pair<double, double> cases[] {
        { 20.0, 20.0 },
        { 44.99, 20.0 },
        { 45.0, 70.0 },
        { 84.99, 70.0 },
        { 85.0, 100.0 },
        { 124.99, 100.0 },
        { 125.0, 150.0 },
        { 199.99, 150.0 },
        { 200.0, 250.0 },
        { 300.0, 250.0 },
        { 374.99, 250.0 },
        { 375.0, 500.0 },
        { 749.99, 500.0 },
        { 750.0, 1000.0 },
        { 1499.99, 1000.0 },
        { 1500.0, 2000.0 },
        { 2499.99, 2000.0 },
        { 2500.0, 3000.0 },
        { 3999.99, 3000.0 },
        { 4000.0, 5000.0 },
        { 6249.99, 5000.0 },
        { 6250.0, 7500.0 },
        { 7500.0, 7500.0 },
        { 20000.0, 7500.0 },
    };

    CutoffFilter highPass { CutoffFilter::highPassSettings };

    for (const auto& [input, expected] : cases)
    {
        // Stepping is toggled on every row: switched on, the input snaps to a step, and switched
        // off, it comes back unchanged.
        highPass.setStepped (true);
        EXPECT_EQ (highPass.snapToStep (input), expected) << input;
        highPass.setStepped (false);
        EXPECT_EQ (highPass.snapToStep (input), input) << input;
    }
}

TEST (StepTables, SteppedLowPassSnapsToItsSteps)
{
    CutoffFilter lowPass { CutoffFilter::lowPassSettings };
    // The default maximum frequency stands in as the top step.
    const auto top = (double) lowPass.getMaxFrequency();

    // Not every threshold is a midpoint here: 250 moves the step from 250 to 500, and 6500 moves
    // it from 6000 to 8000. Anything below 250 gives 250, and anything from 15000 up gives the top
    // step.
    const std::pair<double, double> cases[] {
        { 40.0, 250.0 },
        { 249.99, 250.0 },
        { 250.0, 500.0 },
        { 749.99, 500.0 },
        { 750.0, 1000.0 },
        { 1499.99, 1000.0 },
        { 1500.0, 2000.0 },
        { 2499.99, 2000.0 },
        { 2500.0, 3000.0 },
        { 3499.99, 3000.0 },
        { 3500.0, 4000.0 },
        { 4499.99, 4000.0 },
        { 4500.0, 5000.0 },
        { 5499.99, 5000.0 },
        { 5500.0, 6000.0 },
        { 6499.99, 6000.0 },
        { 6500.0, 8000.0 },
        { 8999.99, 8000.0 },
        { 9000.0, 10000.0 },
        { 14999.99, 10000.0 },
        { 15000.0, top },
        { 16000.0, top },
        { 24000.0, top },
    };

    for (const auto& [input, expected] : cases)
    {
        lowPass.setStepped (true);
        EXPECT_EQ (lowPass.snapToStep (input), expected) << input;
        lowPass.setStepped (false);
        EXPECT_EQ (lowPass.snapToStep (input), input) << input;
    }

    lowPass.setStepped (true);
    // The top step follows a new maximum, so 15000 now snaps to 20000.
    lowPass.setMaxFrequency (20000.0f);
    EXPECT_EQ (lowPass.snapToStep (15000.0), 20000.0);
}

// At slopes 0, 1 and 2 with resonance 4, a used filter that is reset must give exactly the output
// of a fresh one. Both process and the third-order runs are used, so reset has to clear both
// states.
TEST (CutoffFilter, ResetForgetsTheLastSignalAtEverySlope)
{
    for (const auto slope : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (slope);
        CutoffFilter used { CutoffFilter::lowPassSettings }, fresh { CutoffFilter::lowPassSettings };

        for (auto* filter : { &used, &fresh })
        {
            filter->prepare ({ 48000.0, 128, 2 }, 2, 1000.0f);
            filter->setEnabled (true);
            filter->setSlope (slope);
            filter->setResonance (4.0f);
        }

        // A fixed seed, so both filters see the same signals on every run.
        juce::Random random (3);
        juce::AudioBuffer<float> earlier (2, 128), input (2, 128);

        for (auto* buffer : { &earlier, &input })
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 128; ++i)
                    buffer->setSample (channel, i, random.nextFloat() - 0.5f);

        used.process (earlier);
        processThirdOrder (used, earlier);
        used.reset();

        auto afterReset = input, expected = input;
        used.process (afterReset);
        processThirdOrder (used, afterReset);
        fresh.process (expected);
        processThirdOrder (fresh, expected);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (afterReset.getSample (channel, i), expected.getSample (channel, i)) << channel << " " << i;
    }
}

TEST (CutoffFilter, FollowersMoveEachCutoffByItsOwnMapping)
{
    struct FollowCase
    {
        const char* name;
        bool highPass;
        float base, level, amount;
        int direction;
        bool followerOn;
        float expectedTarget;
    };

    // High-pass: falling levels add level x 10000 x amount, rising ones the skewed level x 5000 x amount.
    // Low-pass (maximum 24 kHz): falling levels add c x level x 2000 x amount with c = min (20, max / base),
    // rising ones level x 15000 x amount. Both stay within their range, and a follower that is off or
    // still leaves the base.
    const FollowCase cases[] = {
        { "high-pass falling", true, 1000.0f, 0.5f, 0.2f, -1, true, 2000.0f },
        { "high-pass rising", true, 1000.0f, 1.0f, 0.2f, 1, true, 2000.0f },
        { "high-pass held at its maximum", true, 1000.0f, 1.0f, 1.0f, -1, true, 7500.0f },
        { "high-pass still", true, 1000.0f, 0.5f, 0.2f, 0, true, 1000.0f },
        { "high-pass follower off", true, 1000.0f, 0.5f, 0.2f, -1, false, 1000.0f },
        { "low-pass falling", false, 2000.0f, 0.5f, 0.4f, -1, true, 6800.0f },
        { "low-pass rising", false, 2000.0f, 0.5f, 0.4f, 1, true, 5000.0f },
        { "low-pass follower off", false, 2000.0f, 0.5f, 0.4f, 1, false, 2000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CutoffFilter filter { c.highPass ? CutoffFilter::highPassSettings : CutoffFilter::lowPassSettings };
        filter.prepare ({ 48000.0, 512, 2 }, 2, c.base);
        // The glide starts at the base, so only the smoother's target moves; the test reads the
        // target, not the current value.
        filter.setGlide (0.002f, 48000, c.base);

        filter.follow (c.level, c.amount, c.direction, c.followerOn, 512);
        EXPECT_FLOAT_EQ (SectionTestAccess::frequencySmoother (filter).getTargetValue(), c.expectedTarget);
    }
}

TEST (CutoffFilter, DriftMovesTheCutoffFromWhereItStandsWhileFollowed)
{
    CutoffFilter lowPass { CutoffFilter::lowPassSettings };
    lowPass.prepare ({ 48000.0, 512, 2 }, 2, 2000.0f);
    lowPass.setGlide (0.1f, 48000, 2000.0f);
    lowPass.setResonance (10.0f); // the top of the range: the drift moves the cutoff by 1 %
    lowPass.setFrequency (4000.0f); // the base moves at once, the smoother still stands at 2 kHz

    // An unfollowed drift works from the base: 4000 + 1 % = 4040.
    lowPass.drift (1, false);
    EXPECT_NEAR (SectionTestAccess::pairFilter (lowPass, 0).getCutoffFrequency(), 4040.0f, 0.01f);

    // A followed drift works from where the smoother stands: 2000 − 1 % = 1980.
    lowPass.drift (-1, true);
    EXPECT_NEAR (SectionTestAccess::pairFilter (lowPass, 0).getCutoffFrequency(), 1980.0f, 0.01f);
}
