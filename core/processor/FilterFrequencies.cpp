// The cutoff and band frequencies: one smoother step per block, and the smoothers' ramps, which follow
// the envelope followers' routing and speed.
#include "core/CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::advanceFrequencies()
{
    highPass.advanceFrequency();
    lowPass.advanceFrequency();
    band1.advanceFrequency();
    band2.advanceFrequency();
}

void CorvaneAudioProcessor::updateRampLengths (int sampleRate)
{
    const auto steps = [sampleRate] (float seconds)
    { return (int) std::floor ((double) seconds * sampleRate); };
    const auto ef1On = env1onoff.load() != 0.0f, ef2On = env2onoff.load() != 0.0f;
    const auto muOn = mubtn.load() != 0.0f;
    const auto ef1ToHpf = envsw.load() == 0.0f, ef2ToLpf = envsw2.load() != 0.0f;

    const auto hpfSeconds = ef1On && ef1ToHpf ? (muOn ? muRampSeconds : highPass.getFollowerRampSeconds()) - envsp1.load() : fastRampSeconds;
    const auto np1Seconds = ef1On && ! ef1ToHpf ? followerRampSeconds - envsp1.load() : fastRampSeconds;
    const auto lpfSeconds = ef2On && ef2ToLpf ? (muOn ? muRampSeconds : lowPass.getFollowerRampSeconds()) - envsp2.load() : fastRampSeconds;
    const auto np2Seconds = ef2On && ! ef2ToLpf ? followerRampSeconds - envsp2.load() : fastRampSeconds;

    highPass.resetRamp (steps (hpfSeconds), lcut.load());
    band1.resetRamp (steps (np1Seconds), np1.load());
    lowPass.resetRamp (steps (lpfSeconds), hcut.load());
    band2.resetRamp (steps (np2Seconds), np2.load());
}
