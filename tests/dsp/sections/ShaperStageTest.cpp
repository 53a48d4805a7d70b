// The shaper stage: which oversampler it runs through, the latency it adds and the dry-path delay that
// matches it, and its output through each path.
#include "dsp/sections/ShaperStage.h"
#include "common/TestSignals.h"
#include "dsp/blocks/context/DSPContext.h"

#include <gtest/gtest.h>

namespace
{
using Path = ShaperStage::OversamplingPath;

const ShaperStage::Shaping sineShaping { true, { 0.1f } };
const ShaperStage::Shaping softClipPair { false, { 0.1f, 0.022f } };

/** A stage with its context, prepared for a rate, block size and channel count. */
struct PreparedStage
{
    PreparedStage (const ShaperStage::Shaping& shaping, double rate, int blockSize, int channels)
        : spec { rate, (juce::uint32) blockSize, (juce::uint32) channels }
    {
        context.setSampleRate (rate);
        stage = std::make_unique<ShaperStage> (context, shaping, (size_t) channels);
        stage->prepare (spec, channels);
    }

    void setPath (Path path) { stage->setOversamplingPath (path, spec); }

    juce::dsp::ProcessSpec spec;
    stk::DSPContext context;
    std::unique_ptr<ShaperStage> stage;
};
} // namespace

TEST (ShaperStage, ChoosesThePathForTheSwitchTheTypeAndTheRate)
{
    const struct
    {
        bool on;
        float type;
        int rate;
        Path expected;
    } cases[] {
        { false, 0.0f, 48000, Path::none },
        { false, 7.0f, 48000, Path::none },
        { true, 0.0f, 192000, Path::own },
        { true, 1.0f, 384000, Path::juce2x },
        { true, 2.0f, 8000, Path::juce8x },
        { true, 2.0f, 48000, Path::juce8x },
        { true, 2.0f, 88200, Path::juce4x },
        { true, 2.0f, 96000, Path::juce4x },
        { true, 2.0f, 64000, Path::none }, // the high-quality type runs at the base rate where it has no factor
        { true, 2.0f, 192000, Path::none },
        { true, 3.0f, 48000, Path::leftOut }, // a type the switch does not know leaves the stage out
        { true, 0.5f, 48000, Path::leftOut },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ShaperStage::choosePath (c.on, c.type, c.rate), c.expected) << c.on << " " << c.type << " " << c.rate;
}

TEST (ShaperStage, DryDelayMatchesTheLatencyOfThePath)
{
    PreparedStage prepared (softClipPair, 48000.0, 512, 2);
    auto& stage = *prepared.stage;

    const struct
    {
        Path path;
        int latency; // -1: the oversampler's own figure, above zero
    } cases[] {
        { Path::none, 0 },
        { Path::own, 20 },
        { Path::juce2x, -1 },
        { Path::juce4x, -1 },
        { Path::juce8x, -1 },
        { Path::leftOut, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.path);
        prepared.setPath (c.path);
        EXPECT_EQ (stage.getOversamplingPath(), c.path);

        const auto latency = stage.getLatencySamples();
        if (c.latency >= 0)
            EXPECT_EQ (latency, c.latency);
        else
            EXPECT_GT (latency, 0);

        EXPECT_EQ (stage.getDryDelay().getDelaySamples(), latency);
        EXPECT_EQ (stage.getDryDelay().isBypassed(), latency == 0);

        if (latency == 0)
            continue;

        // An impulse through the dry delay comes out exactly the latency later.
        juce::AudioBuffer<float> dry (2, 512);
        dry.clear();
        dry.setSample (0, 0, 1.0f);
        dry.setSample (1, 0, -1.0f);
        stage.processDryDelay (dry);

        for (int i = 0; i < 512; ++i)
        {
            ASSERT_EQ (dry.getSample (0, i), i == latency ? 1.0f : 0.0f) << i;
            ASSERT_EQ (dry.getSample (1, i), i == latency ? -1.0f : 0.0f) << i;
        }
    }

    // The 2x, 4x and 8x paths add ever more latency.
    prepared.setPath (Path::juce2x);
    const auto latency2x = stage.getLatencySamples();
    prepared.setPath (Path::juce4x);
    const auto latency4x = stage.getLatencySamples();
    prepared.setPath (Path::juce8x);
    EXPECT_LT (latency2x, latency4x);
    EXPECT_LT (latency4x, stage.getLatencySamples());
}

TEST (ShaperStage, AtTheBaseRateTheShapersRunInSeries)
{
    PreparedStage prepared (softClipPair, 48000.0, 512, 2);
    prepared.setPath (Path::none);

    stk::DSPContext context;
    context.setSampleRate (48000.0);
    auto first = std::make_unique<DriveShaper> (context), second = std::make_unique<DriveShaper> (context);
    first->setDrive (0.1f);
    second->setDrive (0.022f);

    const auto input = makeNoise (2, 512, 0.8f, 5);
    auto expected = input;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
        {
            auto x = expected.getSample (channel, i);
            first->processSample (x);
            second->processSample (x);
            expected.setSample (channel, i, x);
        }

    auto actual = input;
    prepared.stage->process (actual);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << channel << " " << i;
}

TEST (ShaperStage, LeftOutTheStageChangesNothing)
{
    PreparedStage prepared (sineShaping, 48000.0, 512, 2);
    prepared.setPath (Path::leftOut);

    const auto input = makeNoise (2, 512, 0.8f, 6);
    auto actual = input;
    prepared.stage->process (actual);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (actual.getSample (channel, i), input.getSample (channel, i));
}

TEST (ShaperStage, ShorterBlocksGiveTheSameResultAsOnePreparedBlock)
{
    // The "Intel." path keeps state in its hold, its decimators and the sine shaper: a run cut into
    // shorter blocks than prepared must come out exactly as one prepared-size block; so must the
    // half-band paths. Mono, because the shaper's state is shared by the channels in the order it
    // sees them; fully driven, so that the shaper's state shows.
    const ShaperStage::Shaping loudSine { true, { 1.0f } };

    for (const auto path : { Path::own, Path::juce2x, Path::juce8x })
    {
        SCOPED_TRACE ((int) path);
        PreparedStage whole (loudSine, 48000.0, 512, 1), pieces (loudSine, 48000.0, 512, 1);
        whole.setPath (path);
        pieces.setPath (path);

        const auto input = makeNoise (1, 512, 0.5f, 11);
        auto expected = input;
        whole.stage->process (expected);

        auto actual = input;
        for (int start = 0; start < 512; start += 128)
        {
            juce::AudioBuffer<float> block (actual.getArrayOfWritePointers(), 1, start, 128);
            pieces.stage->process (block);
        }

        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << i;
    }
}

TEST (ShaperStage, DriftScalesEveryShapersOwnDrive)
{
    stk::DSPContext context;
    ShaperStage stage (context, softClipPair, 2);

    EXPECT_EQ (stage.getShaperDrive (0), 0.1f);
    EXPECT_EQ (stage.getShaperDrive (1), 0.022f);

    stage.scaleDrives (1.03f);
    EXPECT_EQ (stage.getShaperDrive (0), 1.03f * 0.1f);
    EXPECT_EQ (stage.getShaperDrive (1), 1.03f * 0.022f);

    stage.scaleDrives (1.0f);
    EXPECT_EQ (stage.getShaperDrive (0), 0.1f);
    EXPECT_EQ (stage.getShaperDrive (1), 0.022f);
}

TEST (ShaperStage, ResetForgetsTheOversamplersAndTheDryDelay)
{
    PreparedStage used (softClipPair, 48000.0, 256, 2), fresh (softClipPair, 48000.0, 256, 2);
    used.setPath (Path::juce4x);
    fresh.setPath (Path::juce4x);

    auto earlier = makeNoise (2, 256, 0.5f, 5);
    used.stage->process (earlier);
    used.stage->processDryDelay (earlier);
    used.stage->reset();

    const auto input = makeNoise (2, 256, 0.5f, 6);
    auto afterReset = input, expected = input;
    used.stage->process (afterReset);
    fresh.stage->process (expected);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (afterReset.getSample (channel, i), expected.getSample (channel, i)) << channel << " " << i;

    auto dryAfterReset = input, dryExpected = input;
    used.stage->processDryDelay (dryAfterReset);
    fresh.stage->processDryDelay (dryExpected);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (dryAfterReset.getSample (channel, i), dryExpected.getSample (channel, i)) << channel << " " << i;
}
