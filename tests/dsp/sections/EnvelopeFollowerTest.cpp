// The envelope follower: the level it measures, its settings, and both followers in one pass.
#include "dsp/sections/EnvelopeFollower.h"

#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// The two followers of the plug-in.
const EnvelopeFollower::Settings firstSettings { 2000.0, 0 }, secondSettings { 3000.0, 1 };

// Prepared with the detector the way the plug-in prepares it, a threshold of -50 dB and times of 5 and 20 ms.
void setUp (EnvelopeFollower& follower, const juce::dsp::ProcessSpec& spec, double attackBase)
{
    follower.prepare (spec, (int) spec.numChannels);
    follower.setAmount (0.3f);
    follower.setTimes (attackBase - 5.0, 20.0);
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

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
} // namespace

TEST (EnvelopeFollower, LevelStaysWithinTheLibraryFormulasAndIsZeroBelowTheThreshold)
{
    const juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    EnvelopeFollower follower { firstSettings };
    setUp (follower, spec, firstSettings.attackBase);

    // The library's compressor with the same settings, run a sample at a time.
    DynamicsCompressor<double> formulas;
    formulas.prepare (spec);
    formulas.setThreshold (-50.0);
    formulas.setRatio (5000.0);
    formulas.setAttack (5.0);
    formulas.setRelease (20.0);
    formulas.update();

    const auto& dynamics = follower.getDynamics();
    ASSERT_EQ (dynamics.getThreshold(), formulas.getThreshold());
    ASSERT_EQ (dynamics.getRatio(), formulas.getRatio());
    ASSERT_EQ (dynamics.getAttack(), formulas.getAttack());
    ASSERT_EQ (dynamics.getRelease(), formulas.getRelease());

    juce::Random random (5);

    for (const auto& block : followerBlocks)
    {
        juce::AudioBuffer<float> input (2, block.numSamples);

        for (int i = 0; i < block.numSamples; ++i)
        {
            const auto swell = (double) (i + 1) / block.numSamples;
            input.setSample (0, i, (float) (block.leftAmplitude * swell * (2.0 * random.nextDouble() - 1.0)));
            input.setSample (1, i, (float) (block.rightAmplitude * (2.0 * random.nextDouble() - 1.0)));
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
            if (block.numSamples == 0 || input.getMagnitude (channel, 0, block.numSamples) == 0.0f)
                continue;

            ++soundingChannels;

            for (int i = 0; i < block.numSamples; ++i)
            {
                const auto envelope = formulas.getDetector().processSample (channel, (double) input.getSample (channel, i));
                const auto gain = envelope < threshold ? 1.0 : std::pow (envelope / threshold, 1.0 / formulas.getRatio() - 1.0);
                allBelow = allBelow && envelope < threshold;
                sum += juce::jmax (-100.0, 20.0 * std::log10 (gain));
                lastGain = (float) gain;
            }
        }

        const auto expected = soundingChannels > 0 ? (float) (-sum / (block.numSamples * soundingChannels)) : 0.0f;
        follower.takeInput (input, 0.0f, false);
        follower.process (true);
        const auto level = follower.getLevel();

        SCOPED_TRACE (testing::Message() << block.numSamples << " samples at " << block.leftAmplitude << ", " << block.rightAmplitude);
        EXPECT_NEAR (level, expected, 1e-4);
        EXPECT_EQ (dynamics.getLastGain(), lastGain);

        if (allBelow)
            EXPECT_EQ (level, 0.0f);

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (dynamics.getDetector().getEnvelope (channel), formulas.getDetector().getEnvelope (channel));
    }
}

TEST (EnvelopeFollower, SettingsTellTheTwoFollowersApart)
{
    EnvelopeFollower first { firstSettings }, second { secondSettings };

    // Before any amount arrives, only the second follower has a direction.
    EXPECT_EQ (first.getDirection(), 0);
    EXPECT_EQ (second.getDirection(), 1);

    // The same reported times: the attacks count down from their own bases.
    for (auto* follower : { &first, &second })
        follower->setTimes (0.25, 1900.0);

    EXPECT_DOUBLE_EQ (first.getDynamics().getAttack(), 1999.75);
    EXPECT_DOUBLE_EQ (second.getDynamics().getAttack(), 2999.75);
    EXPECT_DOUBLE_EQ (first.getDynamics().getRelease(), 1900.0);
    EXPECT_DOUBLE_EQ (second.getDynamics().getRelease(), 1900.0);

    second.setAttack (2900.0);
    second.setRelease (42.0);
    EXPECT_DOUBLE_EQ (second.getDynamics().getAttack(), 100.0);
    EXPECT_DOUBLE_EQ (second.getDynamics().getRelease(), 42.0);

    // Any amount but a positive one points down.
    const std::pair<float, int> directions[] { { 0.3f, 1 }, { 0.0f, -1 }, { -0.4f, -1 }, { 1.0f, 1 } };

    for (const auto& [amount, direction] : directions)
    {
        first.setAmount (amount);
        EXPECT_EQ (first.getDirection(), direction) << amount;
        EXPECT_DOUBLE_EQ (first.getDynamics().getThreshold(), -50.0);
    }
}

TEST (EnvelopeFollower, TrimmedOrSilencedInputMovesTheLevel)
{
    const juce::dsp::ProcessSpec spec { 44100.0, 256, 2 };
    const auto input = makeNoise (2, 256, 0.5f);
    float levels[3] {};
    const float trims[] { 0.0f, -20.0f, -100.0f };

    for (size_t i = 0; i < 3; ++i)
    {
        EnvelopeFollower follower { firstSettings };
        setUp (follower, spec, firstSettings.attackBase);

        for (int block = 0; block < 4; ++block)
        {
            follower.takeInput (input, trims[i], false);
            follower.process (true);
        }

        levels[i] = follower.getLevel();
    }

    EXPECT_GT (levels[0], levels[1]);
    EXPECT_GT (levels[1], 0.0f);
    EXPECT_EQ (levels[2], 0.0f); // -100 dB is silence
}

TEST (EnvelopeFollower, BothInOnePassGiveWhatEachGivesAlone)
{
    // Stereo (side by side), mono, a channel that falls silent, a sidechain's four channels, and more
    // channels than the detectors take at once; both, one or neither follower measuring, with the
    // limiter on and off.
    struct Case
    {
        int channels;
        int silentChannel;
    };

    const Case cases[] { { 2, -1 }, { 1, -1 }, { 2, 0 }, { 2, 1 }, { 4, -1 }, { 10, -1 }, { 10, 3 } };
    const std::pair<bool, bool> measuring[] { { true, true }, { true, false }, { false, true }, { false, false } };
    const juce::dsp::ProcessSpec spec { 48000.0, 300, 10 };

    for (const auto& c : cases)
    {
        EnvelopeFollower together1 { firstSettings }, together2 { secondSettings }, alone1 { firstSettings }, alone2 { secondSettings };

        for (auto* follower : { &together1, &alone1 })
            setUp (*follower, spec, firstSettings.attackBase);

        for (auto* follower : { &together2, &alone2 })
        {
            setUp (*follower, spec, secondSettings.attackBase);
            follower->setTimes (secondSettings.attackBase - 2.0, 80.0);
        }

        for (int block = 0; block < 16; ++block)
        {
            const auto [measure1, measure2] = measuring[(size_t) block % 4];
            const auto limit = block % 3 == 1;
            const auto numSamples = block == 5 ? 0 : 300 - block * 7;
            auto input = makeNoise (c.channels, numSamples, block % 5 == 3 ? 0.001f : 0.6f, block + 1);

            if (c.silentChannel >= 0 && block % 2 == 0)
                input.clear (c.silentChannel, 0, numSamples);

            together1.takeInput (input, 3.0f, limit);
            together2.takeInput (input, -6.0f, limit);
            alone1.takeInput (input, 3.0f, limit);
            alone2.takeInput (input, -6.0f, limit);

            EnvelopeFollower::process (together1, measure1, together2, measure2);
            alone1.process (measure1);
            alone2.process (measure2);

            SCOPED_TRACE (testing::Message() << c.channels << " channels, silent " << c.silentChannel << ", block " << block);

            for (const auto& [together, alone] : { std::pair (&together1, &alone1), std::pair (&together2, &alone2) })
            {
                EXPECT_TRUE (sameBits (together->getLevel(), alone->getLevel()));
                EXPECT_TRUE (sameBits (together->getDynamics().getLastGain(), alone->getDynamics().getLastGain()));
                EXPECT_EQ (together->isReleasing(), alone->isReleasing());

                for (int channel = 0; channel < c.channels; ++channel)
                    EXPECT_TRUE (sameBits (together->getDynamics().getDetector().getEnvelope (channel), alone->getDynamics().getDetector().getEnvelope (channel))) << channel;
            }
        }
    }
}
