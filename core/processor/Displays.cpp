// What the editor reads and sets on the message thread: the LED rings' positions and values (read
// only), the bands' frequencies and the low-pass maximum.
#include "core/CorvaneAudioProcessor.h"

float CorvaneAudioProcessor::getHpfDisplayPosition() const
{
    // The high-pass ring follows the envelope only when follower 1 is routed to the high-pass
    // (route 0), the high-pass is on and follower 1 is on; otherwise it is told it is not
    // following.
    return highPass.getDisplayPosition (follower1Route.load() == 0.0f && highPassOn.load() != 0.0f && follower1On.load() != 0.0f);
}

float CorvaneAudioProcessor::getLpfDisplayPosition() const
{
    // The route test is the opposite of follower 1's: follower 2 drives the low-pass when its
    // route is nonzero.
    return lowPass.getDisplayPosition (follower2Route.load() != 0.0f && lowPassOn.load() != 0.0f && follower2On.load() != 0.0f);
}

float CorvaneAudioProcessor::getNp1DisplayPosition() const
{
    // Band 1 uses follower 1's other route (nonzero), so follower 1 shows on at most one of the
    // high-pass and band 1 rings.
    const auto following = follower1Route.load() != 0.0f && follower1On.load() != 0.0f && band1On.load() != 0.0f;
    return band1.getDisplayPosition (following, band1RangeOn.load() != 0.0f, band1Range.load());
}

float CorvaneAudioProcessor::getNp2DisplayPosition() const
{
    const auto following = follower2Route.load() == 0.0f && follower2On.load() != 0.0f && band2On.load() != 0.0f;
    return band2.getDisplayPosition (following, band2RangeOn.load() != 0.0f, band2Range.load());
}

float CorvaneAudioProcessor::getDriveDisplayValue() const { return driveAmount.load(); }

float CorvaneAudioProcessor::getBandFrequency (int band) const
{
    // Band index 0 picks band1, and any other value picks band2.
    return (band == 0 ? band1 : band2).getBaseFrequency();
}

float CorvaneAudioProcessor::getLpfMaximum() const noexcept { return lowPass.getMaxFrequency(); }
void CorvaneAudioProcessor::setLpfMaximum (float frequency) noexcept { lowPass.setMaxFrequency (frequency); }
