// Smoother ramp lengths and the latency the processor reports for each oversampling path.
#include "ChainTestSupport.h"
#include "ProcessorTestAccess.h"
#include "dsp/sections/SectionTestAccess.h"

#include <gtest/gtest.h>

namespace
{
using A = ProcessorTestAccess;
} // namespace

//==============================================================================
// Ramp lengths in blocks at 44100 Hz: floor (seconds * 44100).
TEST (RampLengths, FollowTheFollowerRoutingSpeedAndMu)
{
    struct Case
    {
        float env1onoff, envsw, envsp1, env2onoff, envsw2, envsp2, mubtn;
        int hpf, np1, lpf, np2;
    };

    // Worked through floor (seconds * 44100): 0.0001 s gives 4, 0.0005 s gives 22, 0.0008 s gives
    // 35, 0.0009 s gives 39, 0.0012 s gives 52 and 0.0003 s gives 13.
    const Case cases[] {
        { 0, 0, 0.0015f, 0, 1, 0.0015f, 0, 4, 4, 4, 4 }, // followers off: 0.0001 s
        { 1, 0, 0.0015f, 0, 1, 0.0015f, 0, 22, 4, 4, 4 }, // 0.002 - 0.0015
        { 1, 0, 0.0015f, 0, 1, 0.0015f, 1, 35, 4, 4, 4 }, // 0.0023 - 0.0015
        { 1, 0, 0.0011f, 0, 1, 0.0015f, 0, 39, 4, 4, 4 },
        { 1, 0, 0.0011f, 0, 1, 0.0015f, 1, 52, 4, 4, 4 },
        { 1, 1, 0.0015f, 0, 1, 0.0015f, 1, 4, 22, 4, 4 }, // routed to N/P1: Mu does not matter
        { 1, 1, 0.0013f, 0, 1, 0.0015f, 0, 4, 30, 4, 4 },
        { 0, 0, 0.0015f, 1, 1, 0.0015f, 0, 4, 4, 13, 4 }, // 0.002 - 0.0002 - 0.0015
        { 0, 0, 0.0015f, 1, 1, 0.0015f, 1, 4, 4, 35, 4 },
        { 0, 0, 0.0015f, 1, 1, 0.0011f, 0, 4, 4, 30, 4 },
        { 0, 0, 0.0015f, 1, 0, 0.0015f, 0, 4, 4, 4, 22 }, // routed to N/P2
        { 0, 0, 0.0015f, 1, 0, 0.0011f, 1, 4, 4, 4, 39 },
        { 1, 0, 0.0015f, 1, 1, 0.0015f, 0, 22, 4, 13, 4 },
    };

    for (const auto& c : cases)
    {
        ChainTestProcessor t (44100.0, 512);
        auto& p = t.processor;
        A::mirror (p, "env1onoff") = c.env1onoff;
        A::mirror (p, "envsw") = c.envsw;
        A::mirror (p, "envsp1") = c.envsp1;
        A::mirror (p, "env2onoff") = c.env2onoff;
        A::mirror (p, "envsw2") = c.envsw2;
        A::mirror (p, "envsp2") = c.envsp2;
        A::mirror (p, "mubtn") = c.mubtn;
        // Recomputes the four smoothers' ramps from the mirrored values at 44100 Hz.
        A::updateRampLengths (p, 44100);

        // The case's index in the table, from pointer difference.
        SCOPED_TRACE (juce::String (&c - cases));
        EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::highPass (p))), c.hpf);
        EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::band1 (p))), c.np1);
        EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::lowPass (p))), c.lpf);
        EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::band2 (p))), c.np2);
    }
}

TEST (RampLengths, ResetTheSmoothersToTheirParameters)
{
    ChainTestProcessor t (44100.0, 512);
    auto& p = t.processor;
    // Setting the frequencies through the parameters starts the smoothers ramping.
    t.set ("lcut", 500.0f);
    t.set ("hcut", 3000.0f);
    t.set ("np1", 700.0f);
    t.set ("np2", 900.0f);
    ASSERT_TRUE (SectionTestAccess::frequencySmoother (A::highPass (p)).isSmoothing());

    // Recomputing the ramp lengths must also stop the ramps that are under way.
    A::updateRampLengths (p, 44100);

    // Each smoother must end up at its parameter's value with no ramp left.
    for (auto [smoother, value] : { std::pair (&SectionTestAccess::frequencySmoother (A::highPass (p)), 500.0f), std::pair (&SectionTestAccess::frequencySmoother (A::lowPass (p)), 3000.0f), std::pair (&SectionTestAccess::frequencySmoother (A::band1 (p)), 700.0f), std::pair (&SectionTestAccess::frequencySmoother (A::band2 (p)), 900.0f) })
    {
        EXPECT_FALSE (smoother->isSmoothing());
        EXPECT_EQ (smoother->getCurrentValue(), value);
    }
}

//==============================================================================
// Latency of the shaper stages' oversampling, as the host is told it. Each of the two stages adds
// its oversampler's latency, truncated: JUCE's maximum-quality half-band equiripple oversamplers
// delay by 49 (2x), 59 (4x) and 64 (8x) whole samples; the own 2x oversampler by 20.
namespace
{
struct LatencyCase
{
    double rate;
    // Expected latency for each "x2" (0 or 1) and each "oversampletype" (0, 1 or 2).
    int latency[2][3]; // [x2][oversampletype]
};
} // namespace

TEST (Latency, FollowsThePathTheShaperStagesTake)
{
    // Two stages at 20 samples each.
    constexpr int own = 40;
    // Two stages each: 98 for the 2x, 118 for the 4x and 128 for the 8x half-band oversampler.
    constexpr int vint = 2 * 49, hd4 = 2 * 59, hd8 = 2 * 64;

    const LatencyCase cases[] {
        { 44100.0, { { 0, 0, 0 }, { own, vint, hd8 } } },
        { 48000.0, { { 0, 0, 0 }, { own, vint, hd8 } } },
        { 88200.0, { { 0, 0, 0 }, { own, vint, hd4 } } },
        { 92000.0, { { 0, 0, 0 }, { own, vint, 0 } } }, // "HD" runs no oversampler here
        { 96000.0, { { 0, 0, 0 }, { own, vint, hd4 } } },
        { 176400.0, { { 0, 0, 0 }, { own, vint, 0 } } },
        { 192000.0, { { 0, 0, 0 }, { own, vint, 0 } } },
    };

    for (const auto& c : cases)
    {
        ChainTestProcessor t (c.rate, 512);

        // The settings change on the same processor without any audio in between, so the reported
        // latency has to follow each change at once.
        for (int x2 = 0; x2 < 2; ++x2)
        {
            for (int type = 0; type < 3; ++type)
            {
                SCOPED_TRACE (juce::String (c.rate) + " Hz, x2 " + juce::String (x2) + ", type " + juce::String (type));
                t.set ("x2", (float) x2);
                t.set ("oversampletype", (float) type);
                const auto expected = c.latency[x2][type];
                EXPECT_EQ (t.processor.getLatencySamples(), expected);
                const auto& dryDelayA = ProcessorTestAccess::stageA (t.processor).getDryDelay();
                const auto& dryDelayB = ProcessorTestAccess::stageB (t.processor).getDryDelay();
                // The two stages' dry delays must add up to the reported latency, keeping the dry
                // path in step with the shaped one.
                EXPECT_EQ (dryDelayA.getDelaySamples() + dryDelayB.getDelaySamples(), expected);
                // A stage's dry delay is bypassed only when the expected latency is zero.
                EXPECT_EQ (dryDelayA.isBypassed(), expected == 0);
                EXPECT_EQ (dryDelayB.isBypassed(), expected == 0);
            }
        }
    }
}
