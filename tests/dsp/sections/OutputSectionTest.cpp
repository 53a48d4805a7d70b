// The wet path's output stages: delay, gain, crossfeed, limiter and the dry/wet mix with its polarity.
#include "dsp/sections/OutputSection.h"

#include "common/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
struct OutputSectionTest : public testing::Test
{
    void prepare (double sampleRate, int blockSize, int channels)
    {
        section.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }, channels);
    }

    // The context is declared before the section, so it exists when the section is constructed
    // with it.
    stk::DSPContext context;
    OutputSection section { context };
};

// Samples are compared exactly, after multiplying b by sign. The loop indexes b by a's size, so b
// must be at least as large; the sizes are compared only at the end.
bool sameValues (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float sign = 1.0f)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != sign * b.getSample (channel, i))
                return false;

    return a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples();
}

float rms (const juce::AudioBuffer<float>& buffer, int channel) { return buffer.getRMSLevel (channel, 0, buffer.getNumSamples()); }
} // namespace

TEST_F (OutputSectionTest, DelayGlidesToItsSettingOverASecondOfSamples)
{
    // At 48 kHz, 480 samples is 10 ms.
    prepare (48000.0, 512, 1);
    section.setDelay (480.0);

    // One step per sample and channel, over as many steps as the rate has samples per second.
    juce::AudioBuffer<float> glide (1, 48000);
    glide.clear();
    // A full second of silence lets the one-step-per-sample glide reach 480 before the impulse
    // goes through.
    section.processDelay (glide);
    EXPECT_EQ (section.getDelayInUse(), 480);

    juce::AudioBuffer<float> impulse (1, 1000);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    // The impulse at sample 0 must come out only at sample 480, with no spread, so the delay has
    // fully settled on a whole number of samples.
    section.processDelay (impulse);

    for (int i = 0; i < impulse.getNumSamples(); ++i)
        EXPECT_EQ (impulse.getSample (0, i), i == 480 ? 1.0f : 0.0f) << i;
}

TEST_F (OutputSectionTest, MixTakesTheDryShareWithItsPolarity)
{
    // dry share, inverted polarity: what the wet buffer holds afterwards (+1 wet, -1 or +1 dry)
    struct Case
    {
        float dry;
        bool inverted;
        bool wetComesOut;
        float sign;
    };

    // With dry 1, the wet buffer ends up holding the dry input, negated when inverted. With dry 0,
    // it keeps the wet input whatever the polarity.
    const Case cases[] { { 1.0f, false, false, 1.0f }, { 1.0f, true, false, -1.0f }, { 0.0f, false, true, 1.0f }, { 0.0f, true, true, 1.0f } };

    for (const auto& c : cases)
    {
        stk::DSPContext caseContext;
        // Each case gets a fresh context and section, with mix and polarity set before prepare, so
        // no case inherits another's state.
        OutputSection mixer { caseContext };
        mixer.setDryMix (c.dry);
        mixer.setDryPolarityInverted (c.inverted);
        mixer.prepare ({ 44100.0, 256, 2 }, 2);
        EXPECT_EQ (mixer.isDryPolarityInverted(), c.inverted);
        // The wet proportion is 1 minus the dry share, so the two always sum to 1.
        EXPECT_EQ (mixer.getWetMixProportion(), 1.0f - c.dry);

        const auto wetInput = makeNoise (2, 256, 0.5f, 1), dryInput = makeNoise (2, 256, 0.5f, 2);
        auto wet = wetInput, dry = dryInput;
        mixer.mixDryIntoWet (wet, dry);

        SCOPED_TRACE (testing::Message() << "dry " << c.dry << (c.inverted ? ", inverted" : ""));
        EXPECT_TRUE (sameValues (wet, c.wetComesOut ? wetInput : dryInput, c.sign));
    }
}

TEST_F (OutputSectionTest, GainJumpsOrRampsToItsSetting)
{
    prepare (44100.0, 64, 1);
    // -6 dB is 10^(-6/20) ≈ 0.501187.
    section.setOutputGainImmediately (-6.0f);
    EXPECT_NEAR (section.getOutputGain(), 0.501187f, 1e-6f);

    juce::AudioBuffer<float> ones (1, 64);
    juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0f, 64);
    section.applyOutputGain (ones);
    // With the immediate setter, the first and last samples both carry the full gain: there is no
    // ramp.
    EXPECT_EQ (ones.getSample (0, 0), section.getOutputGain());
    EXPECT_EQ (ones.getSample (0, 63), section.getOutputGain());

    // A new gain ramps from the last over the next block; -100 dB and below is silence.
    section.setOutputGain (-100.0f);
    // getOutputGain reports the new target of 0 at once, even though the samples still ramp toward
    // it.
    EXPECT_EQ (section.getOutputGain(), 0.0f);
    juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0f, 64);
    section.applyOutputGain (ones);
    // The ramp starts from the old gain of 0.501187, is lower by sample 32 and falls below 0.01 by
    // sample 63.
    EXPECT_NEAR (ones.getSample (0, 0), 0.501187f, 1e-6f);
    EXPECT_LT (ones.getSample (0, 63), 0.01f);
    EXPECT_GT (ones.getSample (0, 0), ones.getSample (0, 32));
}

TEST_F (OutputSectionTest, CrossfeedReachesTheMirrorChannelAsDriveRises)
{
    prepare (48000.0, 512, 2);

    auto input = makeNoise (2, 512, 0.5f);
    // The right channel is cleared, so anything it holds afterwards came across through the
    // crossfeed.
    input.clear (1, 0, 512);

    // At no drive the crossfeed is silent: the signal stays as it is, to the bit.
    auto undriven = input;
    section.addCrossfeed (undriven, 0.0f);
    EXPECT_TRUE (sameValues (undriven, input));

    float levels[2] {};
    const float drives[] { 0.5f, 1.0f };

    for (size_t i = 0; i < 2; ++i)
    {
        // Each drive gets a fresh section, so no crossfeed state carries over from the previous
        // drive.
        stk::DSPContext caseContext;
        OutputSection driven { caseContext };
        driven.prepare ({ 48000.0, 512, 2 }, 2);
        auto buffer = input;
        driven.addCrossfeed (buffer, drives[i]);
        levels[i] = rms (buffer, 1);
    }

    EXPECT_GT (levels[0], 0.0f);
    // If the rate is 45 dB per unit, going from 0.5 to 1.0 adds 22.5 dB, about 13 times, so the
    // factor of 10 leaves a margin.
    EXPECT_GT (levels[1], levels[0] * 10.0f); // 45 dB per unit of drive
}

TEST_F (OutputSectionTest, LimitedOutputStaysWithinItsCeiling)
{
    prepare (48000.0, 512, 2);

    juce::AudioBuffer<float> dry (2, 512), wet (2, 512);
    dry.clear();
    wet.clear();
    // With all-zero wet and dry, the bleed and limiter must add nothing.
    section.addDryBleedAndLimit (wet, dry);
    EXPECT_EQ (wet.getMagnitude (0, 512), 0.0f); // silence stays silence

    // The same section runs all eight blocks, so the limiter's state carries from block to block.
    // Each block uses new seeds for wet and dry.
    for (int block = 0; block < 8; ++block)
    {
        wet = makeNoise (2, 512, 1000.0f, block + 1);
        dry = makeNoise (2, 512, 1.0f, block + 20);
        section.addDryBleedAndLimit (wet, dry);
        // However loud the wet input, every block's peak must stay at or below 5.5.
        EXPECT_LE (wet.getMagnitude (0, 512), 5.5f) << block;
    }
}
