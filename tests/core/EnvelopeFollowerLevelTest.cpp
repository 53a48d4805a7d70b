// The level a follower measures: the mean gain reduction in dB of its detector over the sounding channels.
#include "ChainTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct FollowerBlock
{
    int numSamples;
    double leftAmplitude, rightAmplitude;
};

// Loud, swelling, one-sided, silent, tiny and empty blocks, so that the envelopes cross the threshold
// both ways and a channel drops out now and then.
const FollowerBlock followerBlocks[] = {
    { 512, 0.5, 0.25 },
    { 512, 1.0, 0.0 },
    { 100, 0.01, 0.02 },
    { 1, 0.8, 0.8 },
    { 333, 0.004, 0.003 },
    { 0, 1.0, 1.0 },
    { 512, 0.0, 0.0 },
    { 512, 0.0, 0.7 },
    { 7, 0.3, 0.3 },
    { 512, 1e-4, 1e-4 },
    { 512, 1e-4, 1e-4 },
    { 512, 0.9, 0.1 },
};

void setUpFollower (DynamicsCompressor<double>& dynamics)
{
    dynamics.prepare ({ 48000.0, 512, 2 });
    dynamics.setThreshold (-50.0);
    dynamics.setRatio (5000.0);
    dynamics.setAttack (5.0);
    dynamics.setRelease (20.0);
    dynamics.update();
}
} // namespace

TEST (EnvelopeFollowerLevel, StaysWithinTheLibraryFormulasAndIsZeroBelowTheThreshold)
{
    ChainTestProcessor t (48000.0, 512);
    auto& dynamics = *t.processor.ef1Dynamics;
    DynamicsCompressor<double> formulas;
    setUpFollower (dynamics);
    setUpFollower (formulas);
    juce::Random random (5);

    for (const auto& block : followerBlocks)
    {
        juce::AudioBuffer<double> detector (2, block.numSamples);

        for (int i = 0; i < block.numSamples; ++i)
        {
            const auto swell = (double) (i + 1) / block.numSamples;
            detector.setSample (0, i, block.leftAmplitude * swell * (2.0 * random.nextDouble() - 1.0));
            detector.setSample (1, i, block.rightAmplitude * (2.0 * random.nextDouble() - 1.0));
        }

        // The formulas: for every sample of every sounding channel, 20 log10 of the gain, (envelope / threshold)
        // to the power 1 / ratio - 1 from the threshold on, 0 dB below it.
        const auto threshold = formulas.getLinearThreshold();
        auto sum = 0.0;
        auto soundingChannels = 0;
        auto lastGain = dynamics.getLastGain();
        auto allBelow = true;

        for (int channel = 0; channel < 2; ++channel)
        {
            if (block.numSamples == 0 || detector.getMagnitude (channel, 0, block.numSamples) == 0.0)
                continue;

            ++soundingChannels;

            for (int i = 0; i < block.numSamples; ++i)
            {
                const auto envelope = formulas.getDetector().processSample (channel, detector.getSample (channel, i));
                const auto gain = envelope < threshold ? 1.0 : std::pow (envelope / threshold, 1.0 / formulas.getRatio() - 1.0);
                allBelow = allBelow && envelope < threshold;
                sum += juce::jmax (-100.0, 20.0 * std::log10 (gain));
                lastGain = (float) gain;
            }
        }

        const auto expected = soundingChannels > 0 ? (float) (-sum / (block.numSamples * soundingChannels)) : 0.0f;
        auto level = -1.0f;
        t.processor.processEnvelopeFollower (detector, dynamics, level);

        SCOPED_TRACE (testing::Message() << block.numSamples << " samples at " << block.leftAmplitude << ", " << block.rightAmplitude);
        EXPECT_NEAR (level, expected, 1e-4);
        EXPECT_EQ (dynamics.getLastGain(), lastGain);

        if (allBelow)
            EXPECT_EQ (level, 0.0f);

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (dynamics.getDetector().getEnvelope (channel), formulas.getDetector().getEnvelope (channel));
    }
}
