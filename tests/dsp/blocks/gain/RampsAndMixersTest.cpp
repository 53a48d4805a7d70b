/*
 * Checks four gain blocks by driving them call by call and comparing the results with hand-worked
 * values. GainDipRamp is a one-shot dip. start() queues a dip, and each getNextValue call moves
 * one step down toward 0.65. The completion callback fires on the call after the lowest step.
 * After that the gain climbs back to 1 in return mode, waits for releaseDip when holding at the
 * dip, or stays down otherwise. These tests fix the step count per sample rate, what prepare,
 * start, cancelStart and callback swaps do in the middle of a dip, and how long a hold may last.
 * The remaining tests cover settled DryWetStage proportions, linear crossfadeInto gains and
 * one-block SmoothedGain ramps.
 */
#include "dsp/blocks/gain/Crossfade.h"
#include "dsp/blocks/gain/DryMix.h"
#include "dsp/blocks/gain/GainDipRamp.h"
#include "dsp/blocks/gain/SmoothedGain.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class GainDipRampTest : public ::testing::Test
{
protected:
    // Calling this again in the middle of a test re-prepares the ramp and registers the counting
    // callback again, but it leaves callbackCount as it is.
    void prepare (double sampleRate)
    {
        ramp.prepare ({ sampleRate, 512, 2 });
        // The tests show the number of steps is floor(rate × 0.000125 s). At 44100 Hz, 5.5125
        // gives 5 steps of 0.07 each, going 1 → 0.93 → … → 0.65.
        ramp.setRampSeconds (0.000125f);
        ramp.setReturnMode();
        ramp.setCompletionCallback ([this]
                                    { ++callbackCount; });
    }

    GainDipRamp ramp;
    // Incremented by the callback that prepare registers. Tests read it to see whether the switch
    // at the bottom happened, and on which call.
    int callbackCount = 0;
};

// A sample rate and the number of whole ramp steps expected at that rate.
struct StepCase
{
    double sampleRate;
    int steps;
};

class GainDipRampSteps : public ::testing::TestWithParam<StepCase>
{
};
} // namespace

// At 44100 Hz, five calls step down to 0.65. The sixth call fires the callback and already returns
// the first step back up (0.72). Four more calls reach 1.0, and the ramp reports idle only after
// one further call at 1.0.
TEST_F (GainDipRampTest, DipsFiresAtTheBottomAndReturns)
{
    prepare (44100.0);
    EXPECT_EQ (ramp.getNextValue(), 1.0f);

    ramp.start();
    const float down[] = { 0.93f, 0.86f, 0.79f, 0.72f, 0.65f };

    for (auto expected : down)
        EXPECT_NEAR (ramp.getNextValue(), expected, 1.0e-6f);

    EXPECT_EQ (callbackCount, 0);
    // The callback fires on this call, one past the lowest value, and the value it returns is
    // already on the way up.
    EXPECT_NEAR (ramp.getNextValue(), 0.72f, 1.0e-6f);
    EXPECT_EQ (callbackCount, 1);

    const float up[] = { 0.79f, 0.86f, 0.93f, 1.0f };

    for (auto expected : up)
        EXPECT_NEAR (ramp.getNextValue(), expected, 1.0e-6f);

    // Reaching 1.0 does not yet make the ramp idle. The next call returns 1.0 again and settles
    // it.
    EXPECT_FALSE (ramp.isIdle());
    EXPECT_EQ (ramp.getNextValue(), 1.0f);
    EXPECT_TRUE (ramp.isIdle());
    EXPECT_EQ (callbackCount, 1);
}

// A second start during a dip is neither dropped nor restarted. The 1 + 10 calls cover the whole
// 11-call dip (5 down, the bottom call, 4 up, the final 1.0) with one callback. The queued start
// begins right after, at 0.93.
TEST_F (GainDipRampTest, StartDuringADipWaitsUntilTheRampIsIdle)
{
    prepare (44100.0);
    ramp.start();
    ramp.getNextValue();
    ramp.start();

    for (int i = 0; i < 10; ++i)
        ramp.getNextValue();

    ASSERT_TRUE (ramp.isIdle());
    EXPECT_EQ (callbackCount, 1);

    EXPECT_NEAR (ramp.getNextValue(), 0.93f, 1.0e-6f);
    EXPECT_FALSE (ramp.isIdle());
}

TEST_F (GainDipRampTest, PrepareDuringADipEndsItAndKeepsTheSwitch)
{
    prepare (44100.0);
    ramp.start();
    ramp.getNextValue();
    ramp.getNextValue();

    // prepare ends the dip at once and returns to idle, but the dip that had not yet reached its
    // bottom is still pending for the loop below.
    prepare (48000.0);
    EXPECT_TRUE (ramp.isIdle());

    // The interrupted dip runs again (6 steps at 48 kHz), so the switch still happens once.
    int calls = 0;
    while (callbackCount == 0 && calls < 100)
    {
        ramp.getNextValue();
        ++calls;
    }

    // At 48000 Hz a dip has 6 steps down, so the callback arrives on call 6 + 1.
    EXPECT_EQ (calls, 7);

    // The callback call was the first step up. Five more steps plus the settling call at 1.0 make
    // seven calls to idle.
    for (int i = 0; i < 7; ++i)
        ramp.getNextValue();

    EXPECT_TRUE (ramp.isIdle());
    EXPECT_EQ (callbackCount, 1);

    // After this sequence the ramp must still accept a new start.
    ramp.start();
    EXPECT_LT (ramp.getNextValue(), 1.0f);
}

// After 7 calls the callback has fired (on the sixth) and the gain is on its way back up. prepare
// then drops the rest of the return without replaying the switch, so every later value is exactly
// 1.0.
TEST_F (GainDipRampTest, PrepareAfterTheBottomDoesNotSwitchAgain)
{
    prepare (44100.0);
    ramp.start();

    for (int i = 0; i < 7; ++i)
        ramp.getNextValue();

    ASSERT_EQ (callbackCount, 1);
    prepare (44100.0);

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (ramp.getNextValue(), 1.0f);

    EXPECT_EQ (callbackCount, 1);
}

// Without setReturnMode the ramp stops at its lowest value, 0.65, and stays there without going
// idle. This test prepares it directly, so no counting callback is set.
TEST_F (GainDipRampTest, HoldModesNeverReturn)
{
    ramp.prepare ({ 44100.0, 512, 1 });
    ramp.setRampSeconds (0.000125f);
    ramp.start();

    for (int i = 0; i < 20; ++i)
        ramp.getNextValue();

    EXPECT_NEAR (ramp.getNextValue(), 0.65f, 1.0e-6f);
    EXPECT_FALSE (ramp.isIdle());
}

// With no callback set, the bottom is passed without a call, and 12 calls still cover the 11-call
// dip through to idle.
TEST_F (GainDipRampTest, MissingCallbackIsSkipped)
{
    prepare (44100.0);
    ramp.setCompletionCallback (nullptr);
    ramp.start();

    for (int i = 0; i < 12; ++i)
        ramp.getNextValue();

    EXPECT_TRUE (ramp.isIdle());
}

TEST_F (GainDipRampTest, ReplacedCallbackIsNeverReachedAgain)
{
    // The editor swaps the callback while the audio thread may be inside it, then destroys what the
    // old callback referred to.
    prepare (8000.0);
    // At 8000 Hz a dip has one step down, so the audio loop reaches the callback every few calls,
    // often while the callback is being swapped below.
    std::atomic<bool> running { true };
    std::atomic<int> callsIntoDeadTargets { 0 };

    std::thread audio ([&]
                       {
        while (running.load())
        {
            ramp.start();
            ramp.getNextValue();
        } });

    for (int i = 0; i < 2000; ++i)
    {
        // The flag is set to false only after setCompletionCallback(nullptr) has returned. Any
        // call that sees false therefore means the old callback ran after it was replaced. The
        // captured shared pointer keeps the flag itself alive, so this check never reads freed
        // memory.
        auto alive = std::make_shared<std::atomic<bool>> (true);
        ramp.setCompletionCallback ([alive, target = alive.get(), &callsIntoDeadTargets]
                                    {
            if (! target->load())
                ++callsIntoDeadTargets; });

        // Gives the audio thread a chance to be inside the callback when the swap happens.
        std::this_thread::yield();
        ramp.setCompletionCallback (nullptr);
        alive->store (false); // from here on the old callback must not run
    }

    // Stops and joins the audio thread before reading the count, so no callback call is still in
    // flight.
    running.store (false);
    audio.join();
    EXPECT_EQ (callsIntoDeadTargets.load(), 0);
}

TEST_F (GainDipRampTest, HoldAtDipWaitsForTheReleaseThenReturns)
{
    prepare (44100.0);
    // In hold mode the bottom call returns 0.65 instead of turning back. Calls with a block length
    // (64 here) keep returning 0.65 until releaseDip.
    ramp.setHoldAtDip (true);
    ramp.start();

    for (int i = 0; i < 5; ++i)
        ramp.getNextValue();

    // The bottom: the callback fires and the gain stays down instead of turning back.
    EXPECT_NEAR (ramp.getNextValue(), 0.65f, 1.0e-6f);
    EXPECT_EQ (callbackCount, 1);
    EXPECT_TRUE (ramp.isHoldingAtDip());

    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (ramp.getNextValue (64), 0.65f, 1.0e-6f);

    // After release the return starts at 0.72 and reaches 1.0 in five calls. The sixth call also
    // returns 1.0 and leaves the ramp idle and no longer holding.
    ramp.releaseDip();
    const float up[] = { 0.72f, 0.79f, 0.86f, 0.93f, 1.0f, 1.0f };

    for (auto expected : up)
        EXPECT_NEAR (ramp.getNextValue(), expected, 1.0e-6f);

    EXPECT_TRUE (ramp.isIdle());
    EXPECT_FALSE (ramp.isHoldingAtDip());
    EXPECT_EQ (callbackCount, 1);
}

TEST_F (GainDipRampTest, HoldNeverOutlastsATenthOfASecondOfAudio)
{
    struct Case
    {
        int blockLength, callsAtTheDip;
    };

    // 4410 samples at 44100 Hz: the bottom block and every held block together stay within them.
    for (auto c : { Case { 512, 8 }, Case { 64, 68 }, Case { 4410, 1 }, Case { 8192, 1 } })
    {
        prepare (44100.0);
        ramp.setHoldAtDip (true);
        ramp.start();

        while (callbackCount == 0)
            ramp.getNextValue (c.blockLength);

        // The bottom call counts as the first call at the dip. Blocks of 512 give 8 calls, because
        // 8 × 512 = 4096 fits within 4410 and 9 × 512 = 4608 does not. Blocks of 64 give 68,
        // because 68 × 64 = 4352 fits and 69 × 64 = 4416 does not. Blocks of 4410 or more allow
        // only the bottom call.
        int callsAtTheDip = 1;

        // The 10000 cap ends the loop if the hold never releases, so the count check fails instead
        // of the test hanging.
        while (ramp.getNextValue (c.blockLength) == 0.65f && callsAtTheDip < 10000)
            ++callsAtTheDip;

        EXPECT_EQ (callsAtTheDip, c.callsAtTheDip) << "blocks of " << c.blockLength;
        EXPECT_FALSE (ramp.isHoldingAtDip());
        // Reset by hand for the next case, because the fixture's prepare does not clear the count.
        callbackCount = 0;
    }
}

TEST_F (GainDipRampTest, ReleaseFromAnEarlierDipDoesNotShortenTheNext)
{
    prepare (44100.0);
    ramp.setHoldAtDip (true);
    // A releaseDip issued before start is not remembered. The following dip still holds at 0.65
    // after its bottom.
    ramp.releaseDip();
    ramp.start();

    for (int i = 0; i < 6; ++i)
        ramp.getNextValue();

    ASSERT_EQ (callbackCount, 1);

    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (ramp.getNextValue (16), 0.65f, 1.0e-6f);
}

// cancelStart withdraws a start that getNextValue has not yet taken, so no step is made and no
// callback fires.
TEST_F (GainDipRampTest, CancelledStartIsNeverTaken)
{
    prepare (44100.0);
    ramp.start();
    ramp.cancelStart();

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (ramp.getNextValue(), 1.0f);

    EXPECT_EQ (callbackCount, 0);
}

// Re-preparing during a hold ends the hold and restores unity at once. The callback that already
// fired is not repeated.
TEST_F (GainDipRampTest, PrepareDuringAHoldReturnsToUnity)
{
    prepare (44100.0);
    ramp.setHoldAtDip (true);
    ramp.start();

    for (int i = 0; i < 6; ++i)
        ramp.getNextValue();

    ASSERT_TRUE (ramp.isHoldingAtDip());
    ramp.prepare ({ 44100.0, 512, 2 });

    EXPECT_FALSE (ramp.isHoldingAtDip());
    EXPECT_TRUE (ramp.isIdle());

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (ramp.getNextValue(), 1.0f);

    EXPECT_EQ (callbackCount, 1);
}

// For each rate the callback fires on the call after the last step down, so it is reached in steps
// + 1 calls. The return then needs max(steps, 1) further calls before idle. At 4000 Hz there are 0
// steps: the callback fires on the first call, no value below 1.0 is produced, and one call still
// settles the ramp.
TEST_P (GainDipRampSteps, CallbackFiresOneCallAfterTheLastStepDown)
{
    const auto c = GetParam();
    GainDipRamp ramp;
    int callbackCount = 0;
    ramp.prepare ({ c.sampleRate, 64, 1 });
    ramp.setRampSeconds (0.000125f);
    ramp.setReturnMode();
    ramp.setCompletionCallback ([&]
                                { ++callbackCount; });
    ramp.start();

    int calls = 0;
    float lowest = 1.0f;

    // The 1000 cap makes a callback that never fires fail the count instead of hanging.
    while (callbackCount == 0 && calls < 1000)
    {
        lowest = std::min (lowest, ramp.getNextValue());
        ++calls;
    }

    EXPECT_EQ (calls, c.steps + 1);
    EXPECT_FLOAT_EQ (lowest, c.steps > 0 ? 0.65f : 1.0f); // without steps the dip is never heard

    int returnCalls = 0;
    while (! ramp.isIdle() && returnCalls < 1000)
    {
        ramp.getNextValue();
        ++returnCalls;
    }

    EXPECT_EQ (returnCalls, std::max (c.steps, 1));
}

// Each count is floor(rate × 0.000125 s). For example, 22050 Hz gives 2.76, which becomes 2, 96000
// Hz gives 12, and 4000 Hz gives 0.5, which becomes 0.
INSTANTIATE_TEST_SUITE_P (SampleRates,
                          GainDipRampSteps,
                          ::testing::Values (StepCase { 22050.0, 2 },
                                             StepCase { 44100.0, 5 },
                                             StepCase { 48000.0, 6 },
                                             StepCase { 96000.0, 12 },
                                             StepCase { 8000.0, 1 },
                                             StepCase { 4000.0, 0 })); // no steps: jumps

namespace
{
// A requested dry share and the wet proportion it should map to. Out-of-range shares are clamped,
// so −0.5 is fully wet and 1.5 fully dry.
struct DryMixCase
{
    float dry;
    float wet;
};

class DryMixProportions : public ::testing::TestWithParam<DryMixCase>
{
};
} // namespace

// mixWet writes the mix into the dry buffer in place, so both buffers are refilled every block.
// Once settled, each sample is (1 − wet) × 1 + wet × 3. For wet 0.7 that is 0.3 + 2.1 = 2.4, and
// channel 1 is the negative of this.
TEST_P (DryMixProportions, MixSettlesAtTheWetProportion)
{
    const auto c = GetParam();
    constexpr int blockSize = 480;
    DryWetStage stage;
    stage.prepare (48000.0, blockSize, 2);
    setDryMix (stage, c.dry);
    EXPECT_FLOAT_EQ (stage.getWetMixProportion(), c.wet);

    juce::AudioBuffer<float> dry (2, blockSize);

    // The mixer's volumes ramp over 0.05 s (5 blocks); the sixth block is settled.
    for (int block = 0; block < 6; ++block)
    {
        juce::FloatVectorOperations::fill (dry.getWritePointer (0), 1.0f, blockSize);
        juce::FloatVectorOperations::fill (dry.getWritePointer (1), -1.0f, blockSize);
        auto& wet = stage.getWetBuffer();
        // The avoidReallocating flag keeps the stage's own storage. Its contents do not matter
        // because the fills below overwrite them.
        wet.setSize (2, blockSize, false, false, true);
        juce::FloatVectorOperations::fill (wet.getWritePointer (0), 3.0f, blockSize);
        juce::FloatVectorOperations::fill (wet.getWritePointer (1), -3.0f, blockSize);
        stage.mixWet (dry);
    }

    ASSERT_EQ (dry.getNumSamples(), blockSize);
    const auto expected = (1.0f - c.wet) * 1.0f + c.wet * 3.0f;

    for (int i = 0; i < blockSize; ++i)
    {
        EXPECT_NEAR (dry.getSample (0, i), expected, 1.0e-5f);
        EXPECT_NEAR (dry.getSample (1, i), -expected, 1.0e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P (DryShares,
                          DryMixProportions,
                          ::testing::Values (DryMixCase { 0.3f, 0.7f },
                                             DryMixCase { 0.0f, 1.0f },
                                             DryMixCase { 1.0f, 0.0f },
                                             DryMixCase { -0.5f, 1.0f },
                                             DryMixCase { 1.5f, 0.0f }));

// A new stage already owns a 2 × 4096 wet buffer and is fully wet. After preparing for one
// channel, a 3-sample block comes out equal to the wet input (0.5 at index 1), and mixWet must
// accept a 0-sample block.
TEST (DryWetStage, FullyWetAtConstructionAndShortBlocksWork)
{
    DryWetStage stage;
    EXPECT_EQ (stage.getWetBuffer().getNumChannels(), 2);
    EXPECT_EQ (stage.getWetBuffer().getNumSamples(), 4096);
    EXPECT_FLOAT_EQ (stage.getWetMixProportion(), 1.0f);

    stage.prepare (44100.0, 256, 1);
    juce::AudioBuffer<float> dry (1, 3);
    dry.clear();
    // Reshapes the wet buffer to 1 × 3 so it matches the dry block. The clear that follows zeroes
    // whatever was copied.
    stage.getWetBuffer().makeCopyOf (juce::AudioBuffer<float> (1, 3), true);
    stage.getWetBuffer().clear();
    stage.getWetBuffer().setSample (0, 1, 0.5f);

    stage.mixWet (dry);
    ASSERT_EQ (dry.getNumSamples(), 3);
    EXPECT_FLOAT_EQ (dry.getSample (0, 1), 0.5f);

    juce::AudioBuffer<float> empty (1, 0);
    stage.getWetBuffer().setSize (1, 0);
    stage.mixWet (empty);
}

// The two gains sum to one at every sample, so fading a buffer into an identical copy leaves it
// unchanged.
TEST (Crossfade, IdenticalBuffersKeepTheirLevel)
{
    juce::AudioBuffer<float> source (2, 100), destination (2, 100);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 100; ++i)
            source.setSample (ch, i, std::sin (0.1f * (float) i) + (float) ch);

    destination.makeCopyOf (source);
    crossfadeInto (source, destination);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 100; ++i)
            EXPECT_NEAR (destination.getSample (ch, i), source.getSample (ch, i), 1.0e-5f);
}

// With N = 8, sample k becomes destination × k/N + source × (1 − k/N). At k = 0 it is pure source.
// At k = 4 it is 2 × 0.5 + 1 × 0.5 = 1.5. The last sample still carries 1/8 of the source.
TEST (Crossfade, GainsAreKOverNAndTheirComplement)
{
    juce::AudioBuffer<float> source (1, 8), destination (1, 8);
    juce::FloatVectorOperations::fill (source.getWritePointer (0), 1.0f, 8);
    juce::FloatVectorOperations::fill (destination.getWritePointer (0), 2.0f, 8);

    crossfadeInto (source, destination);

    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR (destination.getSample (0, k), 2.0f * (float) k / 8.0f + (1.0f - (float) k / 8.0f), 1.0e-6f);
}

// A new SmoothedGain starts at 0, and setGainImmediately applies without a ramp. setGain then
// ramps linearly across the next block, the same on every channel, in steps of (1.0 − 0.5) / 4 =
// 0.125. The ramp stops one step short of the target, and the following block applies the target
// flatly.
TEST (SmoothedGain, RampsFromThePreviousGainOverOneBlock)
{
    SmoothedGain gain;
    EXPECT_EQ (gain.getGain(), 0.0f);

    juce::AudioBuffer<float> buffer (2, 4);
    const auto applyToOnes = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 4);
        gain.applyTo (buffer);
    };

    gain.setGainImmediately (0.5f);
    applyToOnes();
    EXPECT_FLOAT_EQ (buffer.getSample (1, 3), 0.5f);

    gain.setGain (1.0f);
    applyToOnes();
    const float ramp[] = { 0.5f, 0.625f, 0.75f, 0.875f };

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (buffer.getSample (ch, i), ramp[i]);

    applyToOnes();
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 1.0f);
}
