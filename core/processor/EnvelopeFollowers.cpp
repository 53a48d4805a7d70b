// The envelope followers as the processor drives them: the signal they follow, their times, and the
// cutoff and band targets their levels set.
#include "ParameterTable.h"

#include "core/ParameterIDs.h"

void CorvaneAudioProcessor::applyFollowerTimes()
{
    // The followers run with the times the host sees, not with the mirrors' raw construction values:
    // with equal attack and release times a detector counts as releasing on every sample, and a
    // releasing follower holds its cutoff where it is.
    follower1.setTimes (ParameterTable::asReported (ParameterIDs::attack, follower1Attack.load()), ParameterTable::asReported (ParameterIDs::release, follower1Release.load()));
    follower2.setTimes (ParameterTable::asReported (ParameterIDs::attack2, follower2Attack.load()), ParameterTable::asReported (ParameterIDs::release2, follower2Release.load()));
}

void CorvaneAudioProcessor::processEnvelopeFollowers()
{
    const auto& source = sidechainOn.load() == 0.0f ? dryInputBuffer : sidechainBuffer;
    const auto limit = muModeOn.load() != 0.0f;

    follower1.takeInput (source, follower1Level.load(), limit);
    follower2.takeInput (source, follower2Level.load(), limit);

    // A follower that is off moves no cutoff, so its level is not measured.
    EnvelopeFollower::process (follower1, follower1On.load() != 0.0f, follower2, follower2On.load() != 0.0f);
}

void CorvaneAudioProcessor::updateEnvelopeTargets (int numSamples)
{
    const auto e1 = juce::jmin (10.0f, follower1.getLevel()) / 10.0f;
    const auto e2 = juce::jmin (10.0f, follower2.getLevel()) / 10.0f;
    const auto released1 = follower1.isReleasing();
    const auto released2 = follower2.isReleasing();
    const auto following1 = follower1.getDirection() != 0 && ! released1;
    const auto following2 = follower2.getDirection() != 0 && ! released2;

    // A band glides up from its base by the follower's level; a follower that is off leaves it at the base.
    const auto moveBand = [] (BandFilter& band, bool following, float amountValue, float level, bool on)
    {
        const float base = band.getBaseFrequency();
        auto f = following ? amountValue * 10000.0f * level + base : base;
        f = band.limitToRange (f);
        band.glideTo (on ? f : base);
    };

    if (follower1Route.load() == 0.0f)
    {
        const auto a = follower1Amount.load();
        const float base = highPass.getBaseFrequency();
        auto f = base;

        if (following1 && follower1.getDirection() == -1)
        {
            f = e1 * 10000.0f * a + base;
            const auto ratio = 7500.0f / base;
            highPass.skipRampSteps ((int) (numSamples * 0.001 - (double) ratio * (double) a * 0.1));
        }
        else if (following1 && follower1.getDirection() == 1)
        {
            f = juce::NormalisableRange<float> (0.0f, 1.0f, 0.00001f, 0.95f).convertTo0to1 (e1) * 5000.0f * a + base;
        }

        f = highPass.limitToRange (f);

        if (follower1On.load() == 0.0f)
            f = base;

        highPass.followTo (f);
    }
    else
    {
        moveBand (band1, following1, follower1Amount.load(), e1, follower1On.load() != 0.0f);
    }

    if (follower2Route.load() == 0.0f)
    {
        moveBand (band2, following2, follower2Amount.load(), e2, follower2On.load() != 0.0f);
    }
    else
    {
        const auto a = follower2Amount.load();
        const float base = lowPass.getBaseFrequency();
        const auto r = lowPass.getMaxFrequency() / base;
        auto f = base;

        if (following2 && follower2.getDirection() == -1)
        {
            const auto c = r < 9.0f ? 20.0f / r + 9.0f : juce::jmin (20.0f, r);
            f = c * e2 * 2000.0f * a + base;
            lowPass.skipRampSteps ((int) (numSamples * 0.001 - (double) a * 0.05 * (double) c));
        }
        else if (following2 && follower2.getDirection() == 1)
        {
            const auto c = r > 9.0f ? 9.0f - 20.0f / r : r;
            f = e2 * 15000.0f * a + base;
            lowPass.skipRampSteps ((int) ((double) a * 0.4 * (double) c + numSamples * 0.001));
        }

        f = lowPass.limitToRange (f);

        if (follower2On.load() == 0.0f)
            f = base;

        lowPass.followTo (f);
    }
}
