// The A/B compare switch, on the message thread. The dip ramp brings the output down over a few blocks
// and holds it at the bottom; its callback (audio thread) only marks the switch as due. The timer below
// then moves the states and lets the ramp return, so the state never changes under the audio thread's
// feet and the change is not heard as a click.
#include "core/CorvaneAudioProcessor.h"

namespace
{
// How long a request may wait for a block before the switch is made without a dip: no audio runs.
constexpr juce::uint32 noAudioMilliseconds = 500;
constexpr int pollMilliseconds = 5;
} // namespace

void CorvaneAudioProcessor::requestAbSwitch (bool makeSlotAActive)
{
    requestedAbSlot = makeSlotAActive ? 1 : 0;
    abSwitchRequestTime = juce::Time::getMillisecondCounter();
    rampedBlocksAtRequest = rampedBlockCount.load();
    abSwitchRamp.start();
    startTimer (abSwitchTimer, pollMilliseconds);
}

void CorvaneAudioProcessor::timerCallback (int timerID)
{
    if (timerID != abSwitchTimer)
        return;

    const auto due = abSwitchDue.exchange (false);

    if (requestedAbSlot < 0)
    {
        if (due)
            abSwitchRamp.releaseDip();

        stopTimer (abSwitchTimer);
        return;
    }

    const auto noAudio = rampedBlockCount.load() == rampedBlocksAtRequest
                         && juce::Time::getMillisecondCounter() - abSwitchRequestTime >= noAudioMilliseconds;

    if (! due && ! noAudio)
        return;

    // Without audio the unused start is withdrawn, so that no dip comes later.
    if (! due)
        abSwitchRamp.cancelStart();

    performAbSwitch (requestedAbSlot == 1);
    requestedAbSlot = -1;
    stopTimer (abSwitchTimer);

    if (due)
        abSwitchRamp.releaseDip();
}

void CorvaneAudioProcessor::performAbSwitch (bool makeSlotAActive)
{
    // The slot being left keeps the current state. Asking for the slot that is already active (two
    // clicks within one dip, a new editor) moves nothing, so neither slot is overwritten with the other.
    if ((stateSlotAActive != 0) != makeSlotAActive)
    {
        getStateInformation (makeSlotAActive ? stateSlotB : stateSlotA);
        const auto& entering = makeSlotAActive ? stateSlotA : stateSlotB;
        setStateInformation (entering.getData(), (int) entering.getSize());
    }

    stateSlotAActive = makeSlotAActive ? 1 : 0;
}
