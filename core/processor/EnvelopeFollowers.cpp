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
    // A releasing follower holds the cutoff or band it moves where it is.
    const auto direction1 = follower1.isReleasing() ? 0 : follower1.getDirection();
    const auto direction2 = follower2.isReleasing() ? 0 : follower2.getDirection();
    const auto on1 = follower1On.load() != 0.0f, on2 = follower2On.load() != 0.0f;

    if (follower1Route.load() == 0.0f)
        highPass.follow (e1, follower1Amount.load(), direction1, on1, numSamples);
    else
        band1.follow (e1, follower1Amount.load(), direction1, on1);

    if (follower2Route.load() == 0.0f)
        band2.follow (e2, follower2Amount.load(), direction2, on2);
    else
        lowPass.follow (e2, follower2Amount.load(), direction2, on2, numSamples);
}
