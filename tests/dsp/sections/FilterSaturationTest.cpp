// The saturation after the filters: the shaped copy mixed back in at -30 dB and the sum trimmed, the
// resonance shaper among it, and the drift's scaling of the fixed shaper.
#include "dsp/sections/FilterSaturation.h"
#include "common/TestSignals.h"
#include "dsp/blocks/context/DSPContext.h"

#include <gtest/gtest.h>

namespace
{
/** The same sum built from two separate shapers: (x + shaped (x) x -30 dB) x 0.92257142. */
juce::AudioBuffer<float> expectedOutput (const juce::AudioBuffer<float>& input, float resonanceDrive)
{
    // The reference is built from plain DriveShapers, not from FilterSaturation, so the test
    // checks the section against the formula.
    stk::DSPContext context;
    context.setSampleRate (48000.0);
    // Both channels run through the same two shapers, channel 0 first. Any state left by channel 0
    // carries into channel 1, so the section must keep that order to match bit for bit.
    auto saturation = std::make_unique<DriveShaper> (context), resonance = std::make_unique<DriveShaper> (context);
    // The saturation shaper's drive is fixed at 1, which the test checks through
    // getSaturationDrive.
    saturation->setDrive (1.0f);
    resonance->setDrive (resonanceDrive);

    auto output = input;
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
    {
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            auto shaped = input.getSample (channel, i);
            saturation->processSample (shaped);
            resonance->processSample (shaped);
            // 0.031622775 is a gain of -30 dB. For an input of 0.5 whose shaped value is s, the
            // output is (0.5 + s * 0.031622775) * 0.92257142.
            output.setSample (channel, i, (input.getSample (channel, i) + shaped * 0.031622775f) * 0.92257142f);
        }
    }

    return output;
}
} // namespace

TEST (FilterSaturation, AddsTheShapedCopyAtMinusThirtyDecibels)
{
    // A resonance drive of 0 bypasses the resonance shaper, yet the reference still runs a shaper
    // at drive 0, so the two must agree.
    for (const auto resonanceDrive : { 0.0f, 0.01f, 0.5f })
    {
        SCOPED_TRACE (resonanceDrive);
        stk::DSPContext context;
        context.setSampleRate (48000.0);
        FilterSaturation saturation (context);
        saturation.prepare ({ 48000.0, 512, 2 }, 2);
        saturation.setResonanceDrive (resonanceDrive);

        EXPECT_EQ (saturation.getSaturationDrive(), 1.0f);
        EXPECT_EQ (saturation.isResonanceShaperBypassed(), resonanceDrive == 0.0f);
        EXPECT_EQ (saturation.getResonanceDrive(), resonanceDrive);

        const auto input = makeNoise (2, 512, 0.9f, 8);
        const auto expected = expectedOutput (input, resonanceDrive);

        auto actual = input;
        saturation.process (actual);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << channel << " " << i;
    }
}

TEST (FilterSaturation, SilenceStaysSilent)
{
    stk::DSPContext context;
    // The context's sample rate is left unset here; silence must still stay silent.
    FilterSaturation saturation (context);
    saturation.prepare ({ 48000.0, 64, 2 }, 2);
    saturation.setResonanceDrive (0.5f);

    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    saturation.process (silence);
    EXPECT_EQ (silence.getMagnitude (0, 64), 0.0f);
}

TEST (FilterSaturation, DriftScalesTheFixedShaper)
{
    stk::DSPContext context;
    FilterSaturation saturation (context);

    // The scale applies to the base drive of 1, not to the current drive. 0.97 then 1.03 gives
    // 1.0, not 0.97 * 1.03 = 0.9991, and 1.03 * 1 is held at 1.
    saturation.scaleDrive (0.97f);
    EXPECT_EQ (saturation.getSaturationDrive(), 0.97f);
    saturation.scaleDrive (1.03f);
    EXPECT_EQ (saturation.getSaturationDrive(), 1.0f); // a drive module's drive stops at 1
}
