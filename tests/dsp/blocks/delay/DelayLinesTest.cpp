/*
 * Checks three delay components. BlockDelayLine must delay by whole samples whatever the block
 * sizes and bypass itself at zero delay; LookaheadStage must add one millisecond only once
 * enabled; SmoothedDelayLine must return pushed samples exactly that many pops later, glide to a
 * new delay over a fixed number of pops, and give the same bits from its block process as from
 * push and pop. runRamp feeds a ramp with the opposite sign on the second channel, so a shift, a
 * lost sample or mixed channels all break expectDelayedRamp's check of leading zeros followed by
 * the ramp.
 */
#include "dsp/blocks/delay/BlockDelayLine.h"
#include "dsp/blocks/delay/LookaheadStage.h"
#include "dsp/blocks/delay/SmoothedDelayLine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Runs a ramp 1, 2, 3, ... through process() in blocks of the given sizes (cycled) and returns it.
template <typename Process>
std::vector<float> runRamp (Process&& process, int numChannels, int totalSamples, const std::vector<int>& blockSizes)
{
    // Only channel 0 is collected; the loop below checks channel 1 against it sample by sample.
    std::vector<float> output;
    auto sizeIt = blockSizes.begin();
    int next = 1;

    // Ends on a whole block, so the output can run past totalSamples: 400 in blocks of 64 gives
    // 448 samples, all of them checked.
    while ((int) output.size() < totalSamples)
    {
        const auto n = *sizeIt;
        // Cycles through the sizes: { 7, 64, 1, 33 } gives 7, 64, 1, 33, 7, 64, and so on.
        sizeIt = std::next (sizeIt) == blockSizes.end() ? blockSizes.begin() : std::next (sizeIt);

        // A fresh buffer per block, so any carried samples must live inside the processor.
        juce::AudioBuffer<float> block (numChannels, n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                block.setSample (ch, i, (float) (next + i) * (ch == 0 ? 1.0f : -1.0f));

        // Keeps the ramp continuous across blocks: after a block of 7 the next one starts at 8.
        next += n;
        process (block);

        for (int i = 0; i < n; ++i)
        {
            if (numChannels > 1)
                EXPECT_EQ (block.getSample (1, i), -block.getSample (0, i));

            output.push_back (block.getSample (0, i));
        }
    }

    return output;
}

void expectDelayedRamp (const std::vector<float>& output, int delay)
{
    for (int t = 0; t < (int) output.size(); ++t)
        ASSERT_EQ (output[(size_t) t], t < delay ? 0.0f : (float) (t - delay + 1)) << "sample " << t;
}

// A delay in samples, the block size given to prepare, and the block sizes cycled through.
struct BlockDelayCase
{
    int delay;
    int maxBlock;
    std::vector<int> blocks;
};

class BlockDelayPositions : public ::testing::TestWithParam<BlockDelayCase>
{
};
} // namespace

TEST_P (BlockDelayPositions, OutputIsInputDelayedByWholeSamples)
{
    const auto c = GetParam();
    BlockDelayLine line;
    // Prepared with 0 as the second argument, yet the delay set next is expected to apply in full
    // and not leave the line bypassed.
    line.prepareWithDelaySamples ({ 48000.0, (juce::uint32) c.maxBlock, 2 }, 0);
    line.setDelaySamples (c.delay);
    ASSERT_FALSE (line.isBypassed());

    expectDelayedRamp (runRamp ([&] (auto& b)
                                { line.process (b); },
                                2,
                                400,
                                c.blocks),
                       c.delay);
}

// Covers blocks equal to the prepared size, mixed sizes down to one sample, blocks shorter than
// the delay, a delay of one sample and a delay of 100.
INSTANTIATE_TEST_SUITE_P (BlockSizes,
                          BlockDelayPositions,
                          ::testing::Values (BlockDelayCase { 20, 64, { 64 } },
                                             BlockDelayCase { 20, 64, { 7, 64, 1, 33 } },
                                             BlockDelayCase { 20, 8, { 8, 3 } }, // blocks shorter than the delay
                                             BlockDelayCase { 1, 16, { 16, 5 } },
                                             BlockDelayCase { 100, 512, { 512 } }));

TEST (BlockDelayLine, ZeroDelayBypassesTheLine)
{
    const juce::dsp::ProcessSpec spec { 44100.0, 32, 1 };

    // Both ways of asking for zero delay must bypass the line.
    for (const auto useSeconds : { false, true })
    {
        BlockDelayLine line;
        line.prepareWithDelaySamples (spec, 10);
        // A nonzero delay first, so the zero set next has to replace it, not merely match a
        // default.
        line.setDelaySamples (10);

        if (useSeconds)
            line.setDelaySeconds (0.0f);
        else
            line.setDelaySamples (0);

        EXPECT_TRUE (line.isBypassed());
        expectDelayedRamp (runRamp ([&] (auto& b)
                                    { line.process (b); },
                                    1,
                                    64,
                                    { 32 }),
                           0);
    }
}

TEST (BlockDelayLine, DelayInSecondsIsTruncatedToWholeSamples)
{
    BlockDelayLine line;
    line.prepare ({ 44100.0, 64, 1 });
    // 0.001 s at 44100 Hz is 44.1 samples, expected to become 44, and the output must lag by
    // exactly that.
    line.setDelaySeconds (0.001f);

    EXPECT_EQ (line.getDelaySamples(), 44);
    expectDelayedRamp (runRamp ([&] (auto& b)
                                { line.process (b); },
                                1,
                                200,
                                { 64 }),
                       44);
}

TEST (LookaheadStage, DelaysByOneMillisecondOnlyWhenEnabled)
{
    LookaheadStage stage;
    stage.prepare ({ 48000.0, 64, 2 });
    // Before enableLookahead the stage is expected to pass the signal without delay.
    expectDelayedRamp (runRamp ([&] (auto& b)
                                { stage.process (b); },
                                2,
                                128,
                                { 64 }),
                       0);

    stage.enableLookahead();
    // Prepared again after enabling, and then expected to lag by 48 samples, one millisecond at
    // 48000 Hz, across blocks of 64 and 13.
    stage.prepare ({ 48000.0, 64, 2 });
    expectDelayedRamp (runRamp ([&] (auto& b)
                                { stage.process (b); },
                                2,
                                256,
                                { 64, 13 }),
                       48);
}

namespace
{
class SmoothedDelayLineTest : public ::testing::Test
{
protected:
    // Pushes and pops one sample per channel, as the output delay does; returns channel 0's output.
    float frame (float input)
    {
        // Every channel is pushed and popped, so extra channels advance the line too, but only
        // channel 0's output is returned.
        float result = 0.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            line.pushSample (ch, input);
            const auto out = line.popSample (ch);
            if (ch == 0)
                result = out;
        }

        return result;
    }

    void settle (int frames)
    {
        for (int i = 0; i < frames; ++i)
            frame (0.0f);
    }

    int numChannels = 1;
    // The 44100 bounds the longest delay, as the glide test expects when it asks for 50000.
    SmoothedDelayLine line { 44100 };
};
} // namespace

TEST_F (SmoothedDelayLineTest, ZeroDelayReturnsTheSampleJustPushed)
{
    // No delay set, so a pop must return the sample pushed just before it.
    line.prepare ({ 44100.0, 512, 1 });

    for (int i = 1; i < 10; ++i)
        EXPECT_EQ (frame ((float) i), (float) i);
}

TEST_F (SmoothedDelayLineTest, SettledDelayReturnsSamplesExactlyThatManyPopsLater)
{
    line.prepare ({ 44100.0, 512, 1 });
    line.setDelay (100.7); // whole samples only
    // A second of pops at 44100 Hz lets the glide finish, leaving 100.7 as 100 whole samples.
    settle (44100);
    ASSERT_EQ (line.getDelayInUse(), 100);

    std::vector<float> output;
    for (int i = 1; i <= 300; ++i)
        output.push_back (frame ((float) i));

    expectDelayedRamp (output, 100);
}

TEST_F (SmoothedDelayLineTest, NewDelayGlidesOverOneSecondOfPops)
{
    line.prepare ({ 44100.0, 512, 1 });
    line.setDelay (50000.0); // limited to the 44100 samples the line holds

    // From 0 to 44100 over 44100 pops moves one sample per pop: 22050 after 22050 pops, 44099 one
    // pop before the end, then held at 44100.
    settle (22050);
    EXPECT_EQ (line.getDelayInUse(), 22050);
    settle (22049);
    EXPECT_EQ (line.getDelayInUse(), 44099);
    settle (1);
    EXPECT_EQ (line.getDelayInUse(), 44100);
    settle (1000);
    EXPECT_EQ (line.getDelayInUse(), 44100);

    // A negative delay is expected to glide down to 0 over the same second.
    line.setDelay (-5.0);
    settle (44100);
    EXPECT_EQ (line.getDelayInUse(), 0);
}

TEST_F (SmoothedDelayLineTest, StereoGlideAdvancesOncePerChannelAndSample)
{
    // Two channels pop twice per frame and share the glide, so 44100 pops end after 22050 frames,
    // not 44100.
    numChannels = 2;
    line.prepare ({ 44100.0, 512, 2 });
    line.setDelay (1000.0);

    settle (22050 - 1);
    EXPECT_LT (line.getDelayInUse(), 1000);
    settle (1);
    EXPECT_EQ (line.getDelayInUse(), 1000);
}

TEST_F (SmoothedDelayLineTest, PrepareKeepsTheDelayInUse)
{
    line.prepare ({ 44100.0, 512, 1 });
    line.setDelay (25.0);
    settle (44100);

    // Preparing again at another rate is expected to keep the settled 25 samples, and the ramp
    // after it must lag by exactly 25.
    line.prepare ({ 96000.0, 512, 1 });
    EXPECT_EQ (line.getDelayInUse(), 25);

    std::vector<float> output;
    for (int i = 1; i <= 100; ++i)
        output.push_back (frame ((float) i));

    expectDelayedRamp (output, 25);
}

TEST_F (SmoothedDelayLineTest, DelaySetBeforePreparingIsNotLost)
{
    // Set before prepare, and still reached after 48000 pops at 48000 Hz.
    line.setDelay (10.0);
    line.prepare ({ 48000.0, 512, 1 });
    settle (48000);
    EXPECT_EQ (line.getDelayInUse(), 10);
}

namespace
{
// One block of the schedule: its length, a delay to set before its first repeat, and how many
// times it runs.
struct ScheduledBlock
{
    int length;
    double delay = -1.0; // set before the block; negative: left as it is
    // A schedule entry of { 0 } is one empty block with the delay left alone.
    int repeats = 1;
};

struct BlockPathCase
{
    const char* name;
    double sampleRate;
    int preparedChannels;
    int bufferChannels;
    std::vector<ScheduledBlock> blocks;
};

// Lets gtest name a failing case by its name field instead of its raw bytes.
void PrintTo (const BlockPathCase& c, std::ostream* os) { *os << c.name; }

class SmoothedDelayLineBlockPath : public ::testing::TestWithParam<BlockPathCase>
{
};
} // namespace

TEST_P (SmoothedDelayLineBlockPath, MatchesPushAndPopBitForBit)
{
    const auto& c = GetParam();
    const juce::dsp::ProcessSpec spec { c.sampleRate, 512, (juce::uint32) c.preparedChannels };
    // Two lines built and prepared alike; one is driven by push and pop, the other by process.
    SmoothedDelayLine perSample (44100), perBlock (44100);
    perSample.prepare (spec);
    perBlock.prepare (spec);

    // A fixed seed makes every failing block reproducible.
    juce::Random random (7);
    int blockIndex = 0;

    for (const auto& scheduled : c.blocks)
    {
        for (int repeat = 0; repeat < scheduled.repeats; ++repeat, ++blockIndex)
        {
            // The delay is set only before a group's first repeat, so the repeats run through the
            // glide it starts.
            if (scheduled.delay >= 0.0 && repeat == 0)
            {
                perSample.setDelay (scheduled.delay);
                perBlock.setDelay (scheduled.delay);
            }

            const auto length = scheduled.length;
            juce::AudioBuffer<float> expected (c.bufferChannels, length);

            for (int ch = 0; ch < c.bufferChannels; ++ch)
                for (int i = 0; i < length; ++i)
                    expected.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            juce::AudioBuffer<float> actual (expected);

            // Frame by frame, each channel pushed then popped: the order process must reproduce
            // bit for bit.
            for (int i = 0; i < length; ++i)
                for (int ch = 0; ch < c.bufferChannels; ++ch)
                {
                    perSample.pushSample (ch, expected.getSample (ch, i));
                    expected.setSample (ch, i, perSample.popSample (ch));
                }

            // Processed in place, over a block that may have more or fewer channels than were
            // prepared.
            perBlock.process (juce::dsp::AudioBlock<float> (actual));

            for (int ch = 0; ch < c.bufferChannels; ++ch)
                ASSERT_EQ (0, std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch), sizeof (float) * (size_t) length))
                    << "block " << blockIndex << ", channel " << ch;

            // The glide must have advanced equally on both paths, not only given the same samples.
            ASSERT_EQ (perSample.getDelayInUse(), perBlock.getDelayInUse()) << "block " << blockIndex;
        }
    }
}

// A glide lasts max (rate, 44100) pops, shared by the channels; at 44101 Hz in stereo it ends between
// the channels of a sample. New delays arrive mid-glide, after a glide and before empty blocks.
INSTANTIATE_TEST_SUITE_P (
    Schedules,
    SmoothedDelayLineBlockPath,
    ::testing::Values (
        BlockPathCase { "StereoLongBlocks", 48000.0, 2, 2, { { 512, 300.0, 10 }, { 0 }, { 511, 44100.0, 3 }, { 512, 17.0, 60 }, { 512, -1.0, 3 } } },
        BlockPathCase { "StereoOddAndTinyBlocks", 44101.0, 2, 2, { { 1, 5000.0 }, { 0 }, { 7, -1.0, 3 }, { 333, 20.0, 80 }, { 1, -1.0, 5 }, { 511, 20.0, 3 }, { 97, 0.0, 500 }, { 0, 9.0 }, { 1, -1.0, 3 } } },
        BlockPathCase { "MonoGlidesMidBlock", 96000.0, 1, 1, { { 512, 1000.0, 200 }, { 129, -1.0 }, { 512, 3.0, 50 }, { 1, 40000.0 }, { 512, -1.0, 200 } } },
        BlockPathCase { "MoreChannelsThanPrepared", 48000.0, 2, 3, { { 64, 100.0, 800 }, { 0 }, { 17, 0.0, 3 }, { 512, -1.0, 5 } } },
        BlockPathCase { "NoChannelPrepared", 48000.0, 0, 2, { { 64, 100.0 }, { 3 } } }),
    [] (const auto& info)
    { return std::string (info.param.name); });

TEST (SmoothedDelayLineBlockPathTest, PushesWithoutPopsKeepTheirOrder)
{
    // Extra pushes move the write position ahead of the reads; near the longest delay a settled block then
    // reads slots that it also writes.
    for (const auto extraPushes : { 1, 300 })
    {
        // 44000 lies near the longest delay, where reads and writes meet; 0 is the shortest.
        for (const auto delay : { 44000.0, 0.0 })
        {
            SmoothedDelayLine perSample (44100), perBlock (44100);
            perSample.prepare ({ 44100.0, 512, 1 });
            perBlock.prepare ({ 44100.0, 512, 1 });
            juce::Random random (3);

            // Pushes with no pops, on both lines alike, before any delay is set.
            for (int i = 0; i < extraPushes; ++i)
            {
                const auto x = random.nextFloat();
                perSample.pushSample (0, x);
                perBlock.pushSample (0, x);
            }

            perSample.setDelay (delay);
            perBlock.setDelay (delay);

            // 120 blocks of 512 are 61440 pops, more than the 44100 of a glide, so settled blocks
            // are compared as well.
            for (int block = 0; block < 120; ++block)
            {
                juce::AudioBuffer<float> expected (1, 512);
                for (int i = 0; i < 512; ++i)
                    expected.setSample (0, i, random.nextFloat() - 0.5f);

                juce::AudioBuffer<float> actual (expected);

                for (int i = 0; i < 512; ++i)
                {
                    perSample.pushSample (0, expected.getSample (0, i));
                    expected.setSample (0, i, perSample.popSample (0));
                }

                perBlock.process (juce::dsp::AudioBlock<float> (actual));
                ASSERT_EQ (0, std::memcmp (expected.getReadPointer (0), actual.getReadPointer (0), sizeof (float) * 512))
                    << extraPushes << " extra pushes, delay " << delay << ", block " << block;
            }
        }
    }
}
