// Block processing: the on/off crossfade, the routing switches and blocks of every shape and rate.
#include "ChainTestSupport.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
// The length every twin is prepared for and that `block` cuts; the crossfade tests expect a fade
// spanning exactly one block of this length, so the gain moves by 1/64 per sample.
constexpr int blockSize = 64;

/** Two processors with the same settings and the drift held, so that the one that keeps
        processing shows what the other's chain produces in the block where it switches. */
struct Twins
{
    // Both twins hold their drift, so that with equal settings and input their chains stay
    // sample-identical and the reference can stand in for the wet signal the switching twin would
    // have produced.
    Twins()
    {
        for (auto* t : { &switching, &reference })
            t->holdDrift();
    }

    // Runs the same callable on both twins, so their settings are set in the same order with the
    // same values.
    template <typename Settings>
    void setBoth (Settings&& settings)
    {
        settings (switching);
        settings (reference);
    }

    ChainTestProcessor switching { 44100.0, blockSize }, reference { 44100.0, blockSize };
};

// Copies block number `index` of every channel in `source` into a new buffer; `source` must hold
// at least (index + 1) * blockSize samples, so index 4 takes samples 256 to 319.
juce::AudioBuffer<float> block (const juce::AudioBuffer<float>& source, int index)
{
    juce::AudioBuffer<float> b (source.getNumChannels(), blockSize);
    for (int channel = 0; channel < source.getNumChannels(); ++channel)
        b.copyFrom (channel, 0, source, channel, index * blockSize, blockSize);
    return b;
}
} // namespace

TEST (BypassCrossfade, SwitchingOffFadesFromWetToDryOverOneBlockThenPassesTheInput)
{
    // Both polarities of the wet path are checked, because the test expects the bypassed output to
    // be inverted when "wphase" is on.
    for (const auto wphase : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (wphase);
        Twins twins;
        twins.setBoth ([wphase] (ChainTestProcessor& t)
                       { t.set ("wphase", wphase); t.set ("lcut", 200.0f); });

        // Eight blocks: four to warm both twins up, one for the fade and three after it.
        const auto input = makeNoise (4, blockSize * 8, 0.1f);
        // With "wphase" on, the dry side of the fade and the bypassed output are expected to be
        // the input inverted.
        const auto sign = wphase != 0.0f ? -1.0f : 1.0f;

        // Identical input through both twins, so their chain state still matches when block 4
        // starts.
        for (int index = 0; index < 4; ++index)
        {
            auto a = block (input, index), b = block (input, index);
            twins.switching.process (a, blockSize);
            twins.reference.process (b, blockSize);
        }

        // Only the switching twin is turned off; the reference keeps supplying the fully wet
        // signal for block 4.
        twins.switching.set ("onoff", 0.0f);

        auto faded = block (input, 4), wet = block (input, 4);
        twins.switching.process (faded, blockSize);
        twins.reference.process (wet, blockSize);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (faded.getSample (channel, 0), wet.getSample (channel, 0)); // fully wet

            for (int i = 0; i < blockSize; ++i)
            {
                // The dry gain climbs by 1/64 per sample: at i = 32 the expected output is half
                // wet and half signed input, and even the last sample, at 63/64, still holds a
                // little wet.
                const auto dryGain = (float) i / blockSize;
                const auto expected = wet.getSample (channel, i) * (1.0f - dryGain) + sign * input.getSample (channel, 4 * blockSize + i) * dryGain;
                ASSERT_NEAR (faded.getSample (channel, i), expected, 1e-6f) << channel << ":" << i;
            }
        }

        // After the fade block, blocks 5 to 7 must equal the signed input exactly, not merely
        // within a tolerance.
        for (int index = 5; index < 8; ++index)
        {
            auto out = block (input, index);
            twins.switching.process (out, blockSize);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (out.getSample (channel, i), sign * input.getSample (channel, index * blockSize + i)) << index << ":" << channel << ":" << i;
        }
    }
}

TEST (BypassCrossfade, SwitchingOnFadesFromDryToWet)
{
    Twins twins;
    // Both start off with a high cut at 3000 Hz, so that their wet signal clearly differs from the
    // input.
    twins.setBoth ([] (ChainTestProcessor& t)
                   { t.set ("onoff", 0.0f); t.set ("hcut", 3000.0f); });

    const auto input = makeNoise (4, blockSize * 4, 0.1f, 7);

    // A new instance counts as having been on: the first block fades out, the next is the input.
    for (int index = 0; index < 2; ++index)
    {
        auto a = block (input, index);
        twins.switching.process (a, blockSize);
        auto b = block (input, index);
        twins.reference.process (b, blockSize);
        // Block 0 is the fade out from wet and must differ from the input; block 1 must be the
        // input exactly.
        EXPECT_EQ (sameSamples (a, block (input, index)), index == 1);
    }

    // Both are switched on; only the reference has its crossfade settled, so it produces the wet
    // signal at once.
    twins.switching.set ("onoff", 1.0f);
    twins.reference.set ("onoff", 1.0f);
    ProcessorTestAccess::settleBypassCrossfade (twins.reference.processor); // the reference runs its chain without a fade

    auto faded = block (input, 2), wet = block (input, 2);
    twins.switching.process (faded, blockSize);
    twins.reference.process (wet, blockSize);

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (faded.getSample (channel, 0), input.getSample (channel, 2 * blockSize)); // fully dry

        for (int i = 0; i < blockSize; ++i)
        {
            // The wet gain rises by 1/64 per sample: at i = 16 the expected output is a quarter
            // wet and three quarters input.
            const auto wetGain = (float) i / blockSize;
            const auto expected = wet.getSample (channel, i) * wetGain + input.getSample (channel, 2 * blockSize + i) * (1.0f - wetGain);
            ASSERT_NEAR (faded.getSample (channel, i), expected, 1e-6f) << channel << ":" << i;
        }
    }
}

// A zero-length block must not consume the pending on/off change; the next real block still has to
// run the fade.
TEST (BypassCrossfade, AnEmptyBlockDoesNotTakeTheCrossfade)
{
    ChainTestProcessor t (44100.0, blockSize);
    auto warmUp = makeNoise (4, blockSize, 0.1f);
    t.process (warmUp, blockSize);

    t.set ("onoff", 0.0f);
    // Four channels and no samples.
    juce::AudioBuffer<float> empty (4, 0);
    juce::MidiBuffer midi;
    t.processor.processBlock (empty, midi);
    // The empty block left the previous on/off state at 1, so the change to off is still pending.
    EXPECT_EQ (ProcessorTestAccess::previousActiveState (t.processor).load(), 1.0f);

    const auto input = makeNoise (4, blockSize, 0.1f, 3);
    auto out = input;
    t.process (out, blockSize);
    EXPECT_NE (out.getSample (0, 0), input.getSample (0, 0)); // the fade starts fully wet
    // Only a block with samples records the new off state.
    EXPECT_EQ (ProcessorTestAccess::previousActiveState (t.processor).load(), 0.0f);
}

// An "onoff" value of 0.5 is expected to behave as off: with "wphase" on, the second block
// (samples 64 to 127) must be the input inverted exactly, the first block being the fade out that
// a new instance starts with.
TEST (BypassCrossfade, HalfwayOnOffValuePassesTheInput)
{
    ChainTestProcessor t (44100.0, blockSize);
    t.set ("wphase", 1.0f);
    t.set ("onoff", 0.5f);
    const auto input = makeNoise (4, blockSize * 2, 0.1f);
    auto out = input;
    t.process (out, blockSize);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = blockSize; i < 2 * blockSize; ++i)
            ASSERT_EQ (out.getSample (channel, i), -input.getSample (channel, i));
}

//==============================================================================
TEST (Routing, DelayOnTheDryPathDelaysWhatTheMixLetsThrough)
{
    constexpr int delaySamples = 441; // 10 ms at 44100 Hz

    // The delay is placed on the wet path (0) or the dry path (1) in turn, with a fresh processor
    // each time.
    for (const auto delaypos : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (delaypos);
        ChainTestProcessor t (44100.0, 512);
        t.set ("mix", 1.0f); // all dry
        // 10 ms, which the test expects to be 441 samples at this rate.
        t.set ("wetdly", 10.0f);
        t.set ("delaypos", delaypos);

        // The delay glides to its setting over 44100 steps, two per stereo frame.
        auto settle = makeNoise (4, 44100, 0.1f, 5);
        // At two steps per stereo frame, the glide takes 22050 frames, so 44100 frames of noise
        // leave it settled.
        t.process (settle, 512);

        const auto input = makeNoise (4, 4096, 0.1f, 6);
        auto out = input;
        t.process (out, 512);

        // With all dry, only a delay on the dry path shows in the output; on the wet path the mix
        // leaves it out, so the lag is 0.
        const auto lag = delaypos != 0.0f ? delaySamples : 0;

        // Starting at 1024 keeps i - lag at 583 or more, so every compared sample comes from this
        // input and not from the settling noise before it.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 1024; i < 4096; ++i)
                ASSERT_NEAR (out.getSample (channel, i), input.getSample (channel, i - lag), 1e-6f) << channel << ":" << i;
    }
}

TEST (Routing, DelayOnTheWetPathDelaysTheProcessedSignal)
{
    constexpr int delaySamples = 441;

    for (const auto delaypos : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (delaypos);
        ChainTestProcessor t (44100.0, 512);
        t.set ("wetdly", 10.0f);
        t.set ("delaypos", delaypos);

        // A second of silence lets the delay glide to its setting without leaving any signal in
        // the chain.
        juce::AudioBuffer<float> silence (4, 44100);
        silence.clear();
        t.process (silence, 512);

        // An impulse: with the delay on the wet path nothing comes out before the delay has passed.
        juce::AudioBuffer<float> impulse (4, 2048);
        impulse.clear();
        // Only the two main channels get the impulse.
        impulse.setSample (0, 0, 0.5f);
        impulse.setSample (1, 0, 0.5f);
        t.process (impulse, 512);

        // Peak of the left channel over the first 441 samples, the span a wet-path delay must keep
        // silent.
        const auto early = impulse.getMagnitude (0, 0, delaySamples);
        // Peak over the remaining 1607 samples, where the delayed impulse has to appear.
        const auto late = impulse.getMagnitude (0, delaySamples, 2048 - delaySamples);

        if (delaypos == 0.0f)
        {
            EXPECT_EQ (early, 0.0f);
            EXPECT_GT (late, 1e-3f);
        }
        else
        {
            // With the delay on the dry path, the wet signal is undelayed and must already show
            // within the first 441 samples.
            EXPECT_GT (early, 1e-3f);
        }
    }
}

TEST (Routing, DriveBlockRunsBeforeTheChainOrAfterTheDelay)
{
    for (const auto drvpos : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (drvpos);
        ChainTestProcessor t (44100.0, 512);
        t.set ("drive", 0.7f);
        t.set ("wetdly", 50.0f); // 2205 samples: longer than the test block
        t.set ("drvpos", drvpos);

        // Silence first, so that the level match target starts at 0 whatever the stage position.
        juce::AudioBuffer<float> silence (4, 44100);
        silence.clear();
        t.process (silence, 512);
        ASSERT_EQ (ProcessorTestAccess::driveSection (t.processor).getLevelMatchTarget(), 0.0f);

        // A 512-sample burst is shorter than the 2205-sample delay, so a stage after the delay has
        // not yet seen any of it.
        auto burst = makeNoise (4, 512, 0.3f);
        t.process (burst, 512);

        // The drive stage levels only what reaches it: "POST" sees the burst at once, "PRE" only
        // after the output delay.
        if (drvpos == 0.0f)
            EXPECT_GT (ProcessorTestAccess::driveSection (t.processor).getLevelMatchTarget(), 0.0f);
        else
            EXPECT_EQ (ProcessorTestAccess::driveSection (t.processor).getLevelMatchTarget(), 0.0f);
    }
}

TEST (Routing, CrossfeedOnlyInStereoWithRange2On)
{
    // The shapers are shared by both channels, so a little of the left channel reaches the right
    // one even without the crossfeed: compare processors that differ only in "range2".
    std::array<juce::AudioBuffer<float>, 3> outputs;

    // Three processors with "range2" at 0, 1 and 2, each fed the same noise.
    for (size_t range2 = 0; range2 < outputs.size(); ++range2)
    {
        ChainTestProcessor t (44100.0, 512);
        t.set ("drive", 1.0f); // crossfeed at -55 dB
        t.set ("range2", (float) range2);
        // Held drift keeps "range2" the only difference between the three outputs.
        t.holdDrift();

        outputs[range2] = makeNoise (4, 8192, 0.5f);
        // Only the left channel carries noise, so anything on the right comes through the shared
        // shapers or the crossfeed.
        outputs[range2].clear (1, 0, 8192); // the right channel is silent
        t.process (outputs[range2], 512);
    }

    // RMS over 8192 samples of the difference between two outputs' right channels.
    const auto rightDifference = [&outputs] (size_t a, size_t b)
    {
        juce::AudioBuffer<float> difference (1, 8192);
        difference.copyFrom (0, 0, outputs[a], 1, 0, 8192);
        difference.addFrom (0, 0, outputs[b], 1, 0, 8192, -1.0f);
        return difference.getRMSLevel (0, 0, 8192);
    };

    // -55 dB of a band-limited 0.29 RMS signal is of the order of 1e-4.
    EXPECT_GT (rightDifference (1, 0), 1e-5f);
    // "range2" at 2 must give exactly the same right channel as at 1.
    EXPECT_EQ (rightDifference (2, 1), 0.0f);
}

TEST (Routing, MonoNeverCrossfeeds)
{
    // Both processors are set up with one channel.
    ChainTestProcessor off (44100.0, 512, 1), on (44100.0, 512, 1);
    for (auto* t : { &off, &on })
    {
        t->set ("drive", 1.0f);
        t->holdDrift();
    }
    // "range2" at 2 is the setting that crossfeeds in stereo; with one channel it must change
    // nothing.
    on.set ("range2", 2.0f);

    const auto input = makeNoise (2, 8192, 0.5f);
    auto a = input, b = input;
    off.process (a, 512);
    on.process (b, 512);

    // The two outputs must match sample for sample.
    EXPECT_TRUE (sameSamples (a, b));
}

TEST (Routing, PolaritySwitchesInvertDryAndWet)
{
    const auto input = makeNoise (4, 4096, 0.1f);

    // All dry: "dphase" inverts the output; "wphase" leaves it alone.
    for (const auto [dphase, wphase, sign] : { std::tuple (0.0f, 1.0f, 1.0f), std::tuple (1.0f, 0.0f, -1.0f) })
    {
        ChainTestProcessor t (44100.0, 512);
        t.set ("mix", 1.0f);
        t.set ("dphase", dphase);
        t.set ("wphase", wphase);
        auto out = input;
        t.process (out, 512);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 2500; i < 4096; ++i)
                ASSERT_NEAR (out.getSample (channel, i), sign * input.getSample (channel, i), 1e-6f);
    }
}

//==============================================================================
TEST (BlockShapes, LongerBlocksThanPreparedGiveTheSameOutputAsPreparedBlocks)
{
    ChainTestProcessor whole (48000.0, 64), pieces (48000.0, 64);

    for (auto* t : { &whole, &pieces })
    {
        // Oversampling, drive and the first follower are all on, so the longer block has to go
        // through the stateful parts of the chain.
        t->set ("x2", 1.0f);
        t->set ("oversampletype", 2.0f);
        t->set ("drive", 0.5f);
        t->set ("env1onoff", 1.0f);
        t->set ("amount", 0.5f);
        t->holdDrift();
    }

    const auto input = makeNoise (4, 1000, 0.2f);
    auto a = input, b = input;
    // One 1000-sample block, far longer than the prepared 64, against 64-sample pieces, of which
    // the last is 40 samples (1000 - 15 * 64).
    whole.process (a, 1000);
    pieces.process (b, 64);

    EXPECT_TRUE (allFinite (a));
    // Splitting must not change a single sample.
    EXPECT_TRUE (sameSamples (a, b));
}

namespace
{
struct ShapeCase
{
    // Sample rate, prepared block length, main channel count and whether a sidechain bus is
    // present.
    double rate;
    int preparedBlock, channels;
    bool sidechainBus;
};

class FiniteOutputTest : public ::testing::TestWithParam<ShapeCase>
{
};

// Pairs of parameter id and value as text; the test parses each value with getFloatValue, so "-1"
// becomes -1.0f.
const char* const heavySettings[][2] {
    { "x2", "1" },
    { "drive", "0.7" },
    { "overdrv", "1" },
    { "env1onoff", "1" },
    { "env2onoff", "1" },
    { "envsw", "0" },
    { "amount", "-1" },
    { "amount2", "-1" },
    { "rio1", "1" },
    { "rio2", "1" },
    { "wetdly", "20" },
    { "lcutres", "10" },
    { "hcutres", "10" },
    { "range2", "2" },
    { "mubtn", "1" },
    { "lcslope", "2" },
    { "hcslope", "1" },
    { "np1st", "5" },
    { "lcut", "200" },
    { "hcut", "3000" },
    { "sidechain", "1" },
    { "moutvol", "24" },
    { "stepped", "1" },
};
} // namespace

TEST_P (FiniteOutputTest, FiniteInputGivesFiniteOutputForEveryBlockLength)
{
    const auto& c = GetParam();

    // All three oversampling types run through the same settings, each with a new processor.
    for (const auto type : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (type);
        ChainTestProcessor t (c.rate, c.preparedBlock, c.channels, c.sidechainBus);

        for (const auto& [id, value] : heavySettings)
            t.set (id, juce::String (value).getFloatValue());
        t.set ("oversampletype", type);

        // Loud noise, silence and a lone full-scale step, in blocks of 0, 1, odd, prepared and longer lengths.
        const auto totalChannels = juce::jmax (1, t.totalChannels());
        auto input = makeNoise (totalChannels, 6000, 20.0f);
        // A stretch of silence on the first channel, samples 3000 to 3999, between the loud noise.
        input.clear (0, 3000, 1000);
        juce::MidiBuffer midi;
        int position = 0;

        // The lengths are clamped to what is left: with a prepared block of 2048 the 6149-sample
        // block shrinks to 3934, reaching sample 6000, and the final 2 becomes 0.
        for (const auto length : { 0, 1, 17, c.preparedBlock, 0, 3 * c.preparedBlock + 5, 2 })
        {
            const auto n = juce::jmin (length, input.getNumSamples() - position);
            // The view aliases `input`, so the processor writes its output back into `input`,
            // which the check below reads.
            juce::AudioBuffer<float> view (input.getArrayOfWritePointers(), totalChannels, position, n);
            t.processor.processBlock (view, midi);
            position += n;
        }

        // The rest of the samples, possibly none, in blocks of the prepared length.
        auto rest = juce::AudioBuffer<float> (input.getArrayOfWritePointers(), totalChannels, position, input.getNumSamples() - position);
        t.process (rest, c.preparedBlock);

        // Every channel of the whole buffer, including what was processed in the odd-length
        // blocks, must be finite.
        EXPECT_TRUE (allFinite (input));
    }
}

INSTANTIATE_TEST_SUITE_P (RatesLayoutsAndBlocks,
                          FiniteOutputTest,
                          ::testing::Values (ShapeCase { 8000.0, 64, 2, true },
                                             ShapeCase { 8000.0, 1, 1, false },
                                             ShapeCase { 22050.0, 256, 1, true },
                                             ShapeCase { 44100.0, 512, 2, false },
                                             ShapeCase { 48000.0, 128, 1, true },
                                             ShapeCase { 88200.0, 512, 2, true },
                                             ShapeCase { 92000.0, 333, 2, true },
                                             ShapeCase { 96000.0, 1024, 1, false },
                                             ShapeCase { 176400.0, 512, 2, true },
                                             ShapeCase { 192000.0, 64, 2, false },
                                             ShapeCase { 384000.0, 2048, 2, true },
                                             ShapeCase { 384000.0, 32, 1, true }),
                          [] (const auto& info)
                          {
                              const auto& c = info.param;
                              // Builds names such as "44100Hz_512_stereo" or
                              // "8000Hz_64_stereo_sidechain".
                              return (juce::String ((int) c.rate) + "Hz_" + juce::String (c.preparedBlock) + "_" + (c.channels == 1 ? "mono" : "stereo")
                                      + (c.sidechainBus ? "_sidechain" : ""))
                                  .toStdString();
                          });

// Every cutoff and band frequency can be automated to the top of its range after preparation; at
// low sample rates that lies above the Nyquist frequency, where the filters must still stay stable.
TEST (BlockShapes, FrequenciesAtTheTopOfTheirRangeStayStableAtLowRates)
{
    struct Case
    {
        double rate;
        int block;
        const char* id;
        float value;
        const char* switchId;
        float switchValue;
    };

    // Each case sets a slope or routing switch and then drives one frequency parameter to the top
    // of its range.
    const Case cases[] {
        { 44100.0, 512, "stepped", 1.0f, "hcslope", 0.0f }, // "hcut" 20000 snaps to the top step, 24000 Hz
        { 44100.0, 1, "hcut", 24000.0f, "hcslope", 0.0f },
        { 44100.0, 64, "hcut", 24000.0f, "hcslope", 1.0f },
        { 44100.0, 512, "hcut", 24000.0f, "hcslope", 2.0f },
        { 8000.0, 1, "hcut", 24000.0f, "hcslope", 0.0f },
        { 8000.0, 1, "lcut", 7500.0f, "lcslope", 0.0f },
        { 11025.0, 64, "lcut", 7500.0f, "lcslope", 2.0f },
        { 11025.0, 1, "np1", 20000.0f, "rio1", 1.0f },
        { 11025.0, 64, "np2", 20000.0f, "rio2", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.block) + ", " + c.id + " " + juce::String (c.value) + ", "
                      + c.switchId + " " + juce::String (c.switchValue));
        ChainTestProcessor t (c.rate, c.block);
        // The switch is set before the frequency.
        t.set (c.switchId, c.switchValue);
        t.set (c.id, c.value);

        // 24000 samples of noise at 0.1, in blocks of the case's length.
        auto buffer = makeNoise (4, 24000, 0.1f);
        t.process (buffer, c.block);

        // The magnitude is only checked when the output is finite, where a peak can be compared at
        // all.
        EXPECT_TRUE (allFinite (buffer));
        // 0.1 of noise through unity-gain filters and trims: nowhere near the 5.5 clip.
        if (allFinite (buffer))
            EXPECT_LT (buffer.getMagnitude (0, 0, buffer.getNumSamples()), 1.0f);
    }
}

TEST (BlockShapes, EmptyBlockWithTheEffectOnRunsNothing)
{
    ChainTestProcessor t (44100.0, 512);
    juce::AudioBuffer<float> empty (4, 0);
    juce::MidiBuffer midi;
    t.processor.processBlock (empty, midi);

    // The chain's first step would have drawn (and, but for a draw of 0, applied) the drift.
    EXPECT_EQ (ProcessorTestAccess::driveSection (t.processor).getLastDriftTime(), 0u);
}
