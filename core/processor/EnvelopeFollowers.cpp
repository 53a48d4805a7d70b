// The envelope followers as the processor drives them: the signal they follow, their times, and the
// cutoff and band targets their levels set.
#include "ParameterTable.h"

#include "core/ParameterIDs.h"

void CorvaneAudioProcessor::applyFollowerTimes()
{
    // The followers run with the times the host sees, not with the mirrors' raw construction values:
    // with equal attack and release times a detector counts as releasing on every sample, and a
    // releasing follower holds its cutoff where it is.
    follower1.setTimes (ParameterTable::asReported (ParameterIDs::attack, attack.load()), ParameterTable::asReported (ParameterIDs::release, release.load()));
    follower2.setTimes (ParameterTable::asReported (ParameterIDs::attack2, attack2.load()), ParameterTable::asReported (ParameterIDs::release2, release2.load()));
}

void CorvaneAudioProcessor::processEnvelopeFollowers()
{
    const auto& source = sidechain.load() == 0.0f ? dryInputBuffer : sidechainBuffer;
    const auto limit = mubtn.load() != 0.0f;

    follower1.takeInput (source, envtunelowcut.load(), limit);
    follower2.takeInput (source, envtunehighcut.load(), limit);

    // A follower that is off moves no cutoff, so its level is not measured.
    EnvelopeFollower::process (follower1, env1onoff.load() != 0.0f, follower2, env2onoff.load() != 0.0f);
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

    if (envsw.load() == 0.0f)
    {
        const auto a = amount.load();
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

        if (env1onoff.load() == 0.0f)
            f = base;

        highPass.followTo (f);
    }
    else
    {
        moveBand (band1, following1, amount.load(), e1, env1onoff.load() != 0.0f);
    }

    if (envsw2.load() == 0.0f)
    {
        moveBand (band2, following2, amount2.load(), e2, env2onoff.load() != 0.0f);
    }
    else
    {
        const auto a = amount2.load();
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

        if (env2onoff.load() == 0.0f)
            f = base;

        lowPass.followTo (f);
    }
}
