// Step tables, smoother ramp lengths and the latency the processor reports for each oversampling path.
#include "ChainTestSupport.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

//==============================================================================
TEST (StepTables, SteppedHighPassSnapsToItsSteps)
{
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

    ChainTestProcessor t;

    for (const auto& [input, expected] : cases)
    {
        ProcessorTestAccess::mirror (t.processor, "stepped") = 1.0f;
        EXPECT_EQ (t.processor.snapHpfToStep (input), expected) << input;
        ProcessorTestAccess::mirror (t.processor, "stepped") = 0.0f;
        EXPECT_EQ (t.processor.snapHpfToStep (input), input) << input;
    }
}

TEST (StepTables, SteppedLowPassSnapsToItsSteps)
{
    ChainTestProcessor t;
    const auto top = (double) t.processor.lpfMaxFrequency;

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
        ProcessorTestAccess::mirror (t.processor, "stepped") = 1.0f;
        EXPECT_EQ (t.processor.snapLpfToStep (input), expected) << input;
        ProcessorTestAccess::mirror (t.processor, "stepped") = 0.0f;
        EXPECT_EQ (t.processor.snapLpfToStep (input), input) << input;
    }

    ProcessorTestAccess::mirror (t.processor, "stepped") = 1.0f;
    t.processor.lpfMaxFrequency = 20000.0f;
    EXPECT_EQ (t.processor.snapLpfToStep (15000.0), 20000.0);
}

//==============================================================================
// Ramp lengths in blocks at 44100 Hz: floor (seconds * 44100).
TEST (RampLengths, FollowTheFollowerRoutingSpeedAndMu)
{
    struct Case
    {
        float env1onoff, envsw, envsp1, env2onoff, envsw2, envsp2, mubtn;
        int hpf, np1, lpf, np2;
    };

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
        ProcessorTestAccess::mirror (p, "env1onoff") = c.env1onoff;
        ProcessorTestAccess::mirror (p, "envsw") = c.envsw;
        ProcessorTestAccess::mirror (p, "envsp1") = c.envsp1;
        ProcessorTestAccess::mirror (p, "env2onoff") = c.env2onoff;
        ProcessorTestAccess::mirror (p, "envsw2") = c.envsw2;
        ProcessorTestAccess::mirror (p, "envsp2") = c.envsp2;
        ProcessorTestAccess::mirror (p, "mubtn") = c.mubtn;
        p.updateRampLengths (44100);

        SCOPED_TRACE (juce::String (&c - cases));
        EXPECT_EQ (countRampSteps (p.hpfFrequencySmoother), c.hpf);
        EXPECT_EQ (countRampSteps (p.np1FrequencySmoother), c.np1);
        EXPECT_EQ (countRampSteps (p.lpfFrequencySmoother), c.lpf);
        EXPECT_EQ (countRampSteps (p.np2FrequencySmoother), c.np2);
    }
}

TEST (RampLengths, ResetTheSmoothersToTheirParameters)
{
    ChainTestProcessor t (44100.0, 512);
    auto& p = t.processor;
    t.set ("lcut", 500.0f);
    t.set ("hcut", 3000.0f);
    t.set ("np1", 700.0f);
    t.set ("np2", 900.0f);
    ASSERT_TRUE (p.hpfFrequencySmoother.isSmoothing());

    p.updateRampLengths (44100);

    for (auto [smoother, value] : { std::pair (&p.hpfFrequencySmoother, 500.0f), std::pair (&p.lpfFrequencySmoother, 3000.0f), std::pair (&p.np1FrequencySmoother, 700.0f), std::pair (&p.np2FrequencySmoother, 900.0f) })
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
    int latency[2][3]; // [x2][oversampletype]
};
} // namespace

TEST (Latency, FollowsThePathTheShaperStagesTake)
{
    constexpr int own = 40;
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

        for (int x2 = 0; x2 < 2; ++x2)
        {
            for (int type = 0; type < 3; ++type)
            {
                SCOPED_TRACE (juce::String (c.rate) + " Hz, x2 " + juce::String (x2) + ", type " + juce::String (type));
                t.set ("x2", (float) x2);
                t.set ("oversampletype", (float) type);
                const auto expected = c.latency[x2][type];
                EXPECT_EQ (t.processor.getLatencySamples(), expected);
                EXPECT_EQ (t.processor.latencyDelayA.getDelaySamples() + t.processor.latencyDelayB.getDelaySamples(), expected);
                EXPECT_EQ (t.processor.latencyDelayA.isBypassed(), expected == 0);
                EXPECT_EQ (t.processor.latencyDelayB.isBypassed(), expected == 0);
            }
        }
    }
}
