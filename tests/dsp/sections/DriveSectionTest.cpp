// The drive section: the drive's spread over the shapers, the level match, the circuits, the harmonics
// and the drift's decisions.
#include "dsp/sections/DriveSection.h"
#include "common/TestSignals.h"
#include "dsp/HeldDrift.h"
#include "dsp/blocks/context/DSPContext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// 48000 samples is one second at this rate, which the level-match test relies on.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A stereo section prepared at 48 kHz in 512-sample blocks, with its circuits' draws seeded. */
struct PreparedSection
{
    // The drive is set before prepare. Seed 3 makes the circuits' draws repeat, so two sections
    // built here with circuits on produce the same samples.
    explicit PreparedSection (float drive = 0.0f)
    {
        context.setSampleRate (rate);
        section.setDrive (drive);
        section.prepare ({ rate, (juce::uint32) blockSize, 2 }, 2, 0.0f);
        section.setCircuitRandomSeed (3);
        section.holdDrift();
        section.holdCircuitDrift();
    }

    /** Runs the buffer through process() in blocks, the drifts held before each: nothing drifts, however
        long a busy machine takes over it. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            // This AudioBuffer constructor refers to the caller's channel data at an offset
            // without copying, so processing writes in place. jmin shortens the last block when
            // the length is not a multiple of 512.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, juce::jmin (blockSize, buffer.getNumSamples() - start));
            section.holdDrift();
            section.holdCircuitDrift();
            section.process (block);
        }
    }

    stk::DSPContext context;
    // The context is declared first, so it is constructed before the section that is given it.
    DriveSection section { context, 2, 2 };
};

// The per-channel RMS values are summed rather than taken from a mix. The tests use only the ratio
// of two such sums, so the scale cancels.
float sumOfRmsLevels (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    auto sum = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        sum += buffer.getRMSLevel (channel, start, length);
    return sum;
}

// memcmp compares bit patterns, which is stricter than ==: 0.0 and -0.0 differ here. b must have
// at least a's channels and samples.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST (DriveSection, DriveSpreadsOverTheShapersAndMovesTheHarmonics)
{
    // Shaper i gets drive * factors[i] + 0.001. At drive 1, shaper 0 gets 0.999 + 0.001 = 1.0. At
    // drive 0, every shaper gets 0.001, so none is bypassed.
    const float factors[] { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };

    for (const auto drive : { 0.0f, 0.25f, 1.0f })
    {
        SCOPED_TRACE (drive);
        PreparedSection prepared (drive);
        const auto& section = prepared.section;

        EXPECT_EQ (section.getDrive(), drive);
        for (size_t i = 0; i < DriveSection::numShapers; ++i)
        {
            // Exact float equality requires the section to compute the same expression in the same
            // order.
            EXPECT_EQ (section.getShaperDrive (i), drive * factors[i] + 0.001f) << i;
            EXPECT_FALSE (section.isShaperBypassed (i)) << i; // never fully off
        }

        // The harmonics' soft clippers keep their drives apart by 0.175 whatever the drive.
        EXPECT_NEAR (section.getHarmonicDriveA() - section.getHarmonicDriveB(), 0.175f, 1e-6f);
        // Harmonic shapers 1 and 3 follow drives A and B, while shapers 0 and 2 stay at fixed
        // drives whatever the drive setting.
        EXPECT_EQ (section.getHarmonicShaperDrive (1), section.getHarmonicDriveA());
        EXPECT_EQ (section.getHarmonicShaperDrive (3), section.getHarmonicDriveB());
        EXPECT_EQ (section.getHarmonicShaperDrive (0), 0.1922f);
        EXPECT_EQ (section.getHarmonicShaperDrive (2), 0.0172f);
    }
}

TEST (DriveSection, LevelMatchBringsTheShapedSignalBackToTheInputLevel)
{
    for (const auto drive : { 0.3f, 1.0f })
    {
        SCOPED_TRACE (drive);
        PreparedSection prepared (drive);

        // One second: the gain ramp takes 0.1 s to rise; a level that falls is followed at once.
        const auto input = makeNoise (2, 48000, 0.6f, 4);
        auto output = input;
        prepared.process (output);

        // The shapers raise the level of a signal this quiet: the match brings it down.
        EXPECT_GT (prepared.section.getLevelMatchTarget(), 0.0f);
        EXPECT_LT (prepared.section.getLevelMatchTarget(), 1.0f);

        // The check uses the last four blocks (2048 samples) of the second, well after the 0.1 s
        // ramp has settled.
        const auto start = 48000 - 4 * blockSize;
        const auto in = sumOfRmsLevels (input, start, 4 * blockSize);
        const auto out = sumOfRmsLevels (output, start, 4 * blockSize);
        EXPECT_NEAR (out / in, 1.0f, 0.02f);
    }
}

TEST (DriveSection, SilenceStaysSilentAndLeavesTheMatchAlone)
{
    PreparedSection prepared (0.7f);
    juce::AudioBuffer<float> silence (2, 4 * blockSize);
    silence.clear();
    prepared.process (silence);

    EXPECT_EQ (prepared.section.getLevelMatchTarget(), 0.0f);
    EXPECT_EQ (silence.getMagnitude (0, silence.getNumSamples()), 0.0f);

    // Adding the harmonic difference of silence must add nothing.
    prepared.section.addHarmonicDifference (silence);
    EXPECT_EQ (silence.getMagnitude (0, silence.getNumSamples()), 0.0f);
}

TEST (DriveSection, CircuitsRunOnlyWhenOnAndRepeatFromTheirSeed)
{
    const auto input = makeNoise (2, 8 * blockSize, 0.3f, 9);
    auto withoutCircuits = input, withCircuits = input, withCircuitsAgain = input;

    // All three run with their drifts held.
    PreparedSection off (0.5f), on (0.5f), onAgain (0.5f);
    // Only on and onAgain switch the circuits on. All three share seed 3, so onAgain must repeat
    // on to the bit.
    on.section.setCircuitsOn (true);
    onAgain.section.setCircuitsOn (true);
    EXPECT_TRUE (on.section.areCircuitsOn());
    EXPECT_FALSE (off.section.areCircuitsOn());

    off.process (withoutCircuits);
    on.process (withCircuits);
    onAgain.process (withCircuitsAgain);

    EXPECT_FALSE (sameSamples (withCircuits, withoutCircuits));
    EXPECT_TRUE (sameSamples (withCircuits, withCircuitsAgain));
}

TEST (DriveSection, HeldDriftNeverComesDue)
{
    // lowest and highest start at 0, so the bounds checked below always include 0.
    bool anyDue = false;
    float lowest = 0.0f, highest = 0.0f;
    bool directionsValid = true;

    ASSERT_TRUE (runWithinTheHeldDrift ([&]
                                        {
        PreparedSection prepared (0.5f);
        // anyDue is reset inside the lambda, so only the last call counts if the helper calls it
        // more than once. lowest, highest and directionsValid carry across calls.
        anyDue = false;

        for (int i = 0; i < 200; ++i)
        {
            const auto drift = prepared.section.drawDrift();
            anyDue = anyDue || drift.due;
            lowest = juce::jmin (lowest, drift.amount);
            highest = juce::jmax (highest, drift.amount);
            directionsValid = directionsValid && (drift.direction == 0 || drift.direction == -1);
        } }));

    EXPECT_FALSE (anyDue);
    EXPECT_GE (lowest, -0.01f);
    EXPECT_LE (highest, 0.0099f);
    EXPECT_TRUE (directionsValid);
}

TEST (DriveSection, DueDriftMovesTheShapersAndStartsTheWait)
{
    stk::DSPContext context;
    context.setSampleRate (rate);
    // This section is neither prepared nor held, unlike PreparedSection, so its drift is free to
    // come due.
    DriveSection section (context, 2, 2);
    section.setDrive (0.5f);
    EXPECT_EQ (section.getLastDriftTime(), 0u); // never drifted: the first draw other than 0 is due

    DriveSection::Drift drift;
    // Up to 100 draws are made until one is due; the ASSERT ends the test if none is.
    for (int i = 0; i < 100 && ! drift.due; ++i)
        drift = section.drawDrift();

    ASSERT_TRUE (drift.due);
    EXPECT_NE (drift.amount, 0.0f);
    // factor = amount * 3 + 1; an amount of 0.01 gives 1.03.
    EXPECT_EQ (drift.factor, drift.amount * 3.0f + 1.0f);

    // The harmonic shapers scale by amount * 0.75 + 1; an amount of 0.01 gives 1.0075.
    const auto harmonicFactor = drift.amount * 0.75f + 1.0f;
    section.applyHarmonicDrift (drift);
    EXPECT_EQ (section.getHarmonicShaperDrive (1), harmonicFactor * section.getHarmonicDriveA());
    EXPECT_EQ (section.getHarmonicShaperDrive (3), harmonicFactor * section.getHarmonicDriveB());

    // The counter is read before applyDrift, so a stamp taken from the same millisecond counter
    // cannot be earlier.
    const auto before = juce::Time::getMillisecondCounter();
    section.applyDrift (drift);
    EXPECT_GE (section.getLastDriftTime(), before);

    const float factors[] { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };
    // At drive 0.5, shaper 0 gets factor * 0.5005; for example, 1.03 * 0.5005.
    for (size_t i = 0; i < DriveSection::numShapers; ++i)
        EXPECT_EQ (section.getShaperDrive (i), drift.factor * (0.5f * factors[i] + 0.001f)) << i;

    // The next step waits about a second: none of the draws made within it is due.
    bool dueWithinTheWait = false;

    ASSERT_TRUE (runWithinTheHeldDrift ([&]
                                        {
        // Applying the drift again inside the lambda restarts the wait, so each call's draws fall
        // just after a drift.
        section.applyDrift (drift);
        dueWithinTheWait = false;

        // drawDrift comes first in the ||, so it runs on every pass. Written the other way round,
        // short-circuiting would stop the draws after one due result.
        for (int i = 0; i < 100; ++i)
            dueWithinTheWait = section.drawDrift().due || dueWithinTheWait; }));

    EXPECT_FALSE (dueWithinTheWait);
}
