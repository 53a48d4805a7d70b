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
    const auto ef1On = follower1On.load() != 0.0f, ef2On = follower2On.load() != 0.0f;
    const auto muOn = muModeOn.load() != 0.0f;
    // Route 0 sends follower 1 to the high-pass and follower 2 to band 2; a nonzero route sends
    // them to band 1 and the low-pass.
    const auto ef1ToHpf = follower1Route.load() == 0.0f, ef2ToLpf = follower2Route.load() != 0.0f;

    // A cutoff or band its follower drives glides over the follower ramp (the mu ramp in mu mode
    // for the high-pass and low-pass), less that follower's speed. Anything else takes the fast
    // ramp. For example, with follower 1 on and routed to the high-pass, band 1 gets
    // fastRampSeconds.
    const auto hpfSeconds = ef1On && ef1ToHpf ? (muOn ? muRampSeconds : highPass.getFollowerRampSeconds()) - follower1Speed.load() : fastRampSeconds;
    const auto np1Seconds = ef1On && ! ef1ToHpf ? followerRampSeconds - follower1Speed.load() : fastRampSeconds;
    const auto lpfSeconds = ef2On && ef2ToLpf ? (muOn ? muRampSeconds : lowPass.getFollowerRampSeconds()) - follower2Speed.load() : fastRampSeconds;
    const auto np2Seconds = ef2On && ! ef2ToLpf ? followerRampSeconds - follower2Speed.load() : fastRampSeconds;

    // Each glide receives the parameter's current value along with its new time.
    highPass.setGlide (hpfSeconds, sampleRate, highPassCutoff.load());
    band1.setGlide (np1Seconds, sampleRate, band1Frequency.load());
    lowPass.setGlide (lpfSeconds, sampleRate, lowPassCutoff.load());
    band2.setGlide (np2Seconds, sampleRate, band2Frequency.load());
}
