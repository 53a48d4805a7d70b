// The band filters: the shapes of their curves and what a curve outside the table does.
#include "dsp/FilterResponse.h"

#include "dsp/sections/BandFilter.h"
#include "dsp/sections/SectionTestAccess.h"

#include <gtest/gtest.h>

using namespace FilterResponse;

namespace
{
juce::Array<float> coefficientsOf (const FilterStage& stage) { return stage.state->coefficients; }

// Runs only the band's stage, as the cascade pass does.
void processBand (BandFilter& band, juce::AudioBuffer<float>& buffer)
{
    const auto run = band.getCascadeRun();
    processFilterStages (&run, 1, buffer, buffer.getNumChannels());
}

struct ShapeCase
{
    float curve;
    float peakType;
    bool halvedQ;
    double probeRatio; // probe frequency / centre
    double expected;
};

class BandShapes : public ::testing::TestWithParam<ShapeCase>
{
};
} // namespace

// Next to a "24dB" cutoff: the curves' Qs are 15, 5.76 and 2.871 ("BP") for the notches, 1.8, 6.6 and 15
// for the others.
TEST_P (BandShapes, MagnitudeMatchesShape)
{
    const auto c = GetParam();
    constexpr double fs = 48000.0;
    constexpr float centre = 2000.0f;

    BandFilter band;
    band.prepare ({ fs, (juce::uint32) impulseLength, 1 }, centre);
    band.setPeakType (c.peakType);
    band.setHalvedQ (c.halvedQ);
    band.setCurve (c.curve, 1.0f);

    const auto measured = measuredMagnitude ([&] (auto& b)
                                             { processBand (band, b); },
                                             centre * c.probeRatio,
                                             fs);
    EXPECT_NEAR (measured, c.expected, 2.0e-3) << "curve " << c.curve;
    EXPECT_FLOAT_EQ (SectionTestAccess::stageFrequency (band), centre);
}

INSTANTIATE_TEST_SUITE_P (
    Curves,
    BandShapes,
    ::testing::Values (ShapeCase { 0, 0, false, 1.0, 0.0 }, // notch: nothing at the centre
                       ShapeCase { 2, 1, true, 1.0, 0.0 }, // bell and halve Q do not apply to notches
                       ShapeCase { 1, 0, false, 1.05, notch (2100.0, 2000.0, 5.76, 48000.0) },
                       ShapeCase { 3, 0, false, 1.0, 1.0 }, // band-pass: unity at the centre
                       ShapeCase { 4, 0, true, 1.1, bandPass (2200.0, 2000.0, 3.3, 48000.0) }, // Q 6.6 halved to 3.3
                       ShapeCase { 4, 0, false, 1.1, bandPass (2200.0, 2000.0, 6.6, 48000.0) },
                       ShapeCase { 5, 1, true, 1.0, 2.0 })); // bell of gain factor 2

TEST (BandFilter, CurveOrSlopeOutsideTheTableKeepsTheStage)
{
    BandFilter band;
    band.prepare ({ 48000.0, 64, 1 }, 1000.0f);
    band.setCurve (4.0f, 0.0f);
    const auto before = coefficientsOf (SectionTestAccess::stage (band));

    band.setCurve (6.0f, 0.0f);
    EXPECT_EQ (SectionTestAccess::curveType (band), 4);
    EXPECT_EQ (coefficientsOf (SectionTestAccess::stage (band)), before);

    band.setCurve (0.0f, 3.0f); // the curve is noted, the stage and Q stay
    EXPECT_EQ (SectionTestAccess::curveType (band), 0);
    EXPECT_FLOAT_EQ (SectionTestAccess::q (band), 3.3f);
    EXPECT_EQ (coefficientsOf (SectionTestAccess::stage (band)), before);
    EXPECT_FLOAT_EQ (SectionTestAccess::stageFrequency (band), 1000.0f);
}

TEST (BandFilter, FollowerGlidesUpFromTheBaseWithinTheRange)
{
    struct FollowCase
    {
        float level, amount;
        int direction;
        bool followerOn;
        float expectedTarget;
    };

    // Either direction adds amount x 10000 x level; a follower that is off or still leaves the base.
    const FollowCase cases[] = {
        { 0.5f, 0.2f, 1, true, 2000.0f },
        { 0.5f, 0.2f, -1, true, 2000.0f },
        { 0.5f, -0.05f, 1, true, 750.0f },
        { 1.0f, 1.0f, 1, true, 11000.0f },
        { 1.0f, 3.0f, 1, true, 20000.0f },
        { 0.5f, 0.2f, 0, true, 1000.0f },
        { 0.5f, 0.2f, 1, false, 1000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        BandFilter band;
        band.prepare ({ 48000.0, 512, 2 }, 1000.0f);
        band.setGlide (0.002f, 48000, 1000.0f);

        band.follow (c.level, c.amount, c.direction, c.followerOn);
        EXPECT_FLOAT_EQ (SectionTestAccess::frequencySmoother (band).getTargetValue(), c.expectedTarget);
    }
}
