#include "dsp/blocks/gain/GainDipRamp.h"

#include <thread>

GainDipRamp::~GainDipRamp()
{
    delete completionCallback.exchange (nullptr);
}

int GainDipRamp::getRampSteps() const noexcept
{
    return (int) std::floor ((float) sampleRate * rampSeconds);
}

void GainDipRamp::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = (int) spec.sampleRate;
    blockSize = (int) spec.maximumBlockSize;
    numChannels = (int) spec.numChannels;

    gain.reset (getRampSteps());
    gain.setCurrentAndTargetValue (1.0);

    // Gain 1 would never meet the dip level, leaving the ramp busy for good and every later start
    // pending. End the dip instead; one that had not reached its bottom is started again, so the
    // switch it was going to make still happens.
    if (! idle && ! dipReached)
        startPending.store (true);

    idle = true;
    dipReached = false;
    holding = false;
}

void GainDipRamp::setRampSeconds (float seconds) noexcept
{
    rampSeconds = seconds;
    gain.reset (getRampSteps());
}

void GainDipRamp::setCompletionCallback (std::function<void()> callback)
{
    auto* replacement = callback ? new std::function<void()> (std::move (callback)) : nullptr;
    auto* previous = completionCallback.exchange (replacement);

    // The audio thread may have picked up the previous callback just before the exchange: wait until
    // it has left it. Only this (non-audio) thread ever waits; the audio thread never does.
    while (callbackInUse.load())
        std::this_thread::yield();

    delete previous;
}

void GainDipRamp::runCompletionCallback() noexcept
{
    callbackInUse.store (true);

    if (auto* callback = completionCallback.load())
        (*callback)();

    callbackInUse.store (false);
}

float GainDipRamp::getNextValue (int numSamples) noexcept
{
    if (idle && startPending.exchange (false))
    {
        gain.setTargetValue (mode == holdUnityMode ? 1.0 : (double) dipLevel);
        idle = false;
    }

    if (mode == returnMode && ! idle)
    {
        if (holding)
        {
            const auto maxHeldSamples = (int) ((float) sampleRate * maxHoldSeconds);

            if (dipReleased.exchange (false) || heldSamples + numSamples > maxHeldSamples)
            {
                holding = false;
                gain.setTargetValue (1.0);
            }
            else
            {
                heldSamples += numSamples;
            }
        }
        else if (! dipReached && gain.getCurrentValue() == (double) dipLevel)
        {
            dipReached = true;

            if (holdAtDip)
            {
                // A release left over from an earlier dip must not end this one.
                dipReleased.store (false);
                holding = true;
                heldSamples = numSamples;
            }
            else
            {
                gain.setTargetValue (1.0);
            }

            runCompletionCallback();
        }
        else if (dipReached && gain.getCurrentValue() == 1.0)
        {
            idle = true;
            dipReached = false;
        }
    }

    return (float) gain.getNextValue();
}
