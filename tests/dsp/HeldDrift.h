#pragma once

#include <juce_core/juce_core.h>

// A held drift, a section's and its circuits' alike, stays away for a little under a second (the shortest
// wait any of them draws), counted on the clock. A check that relies on the hold runs again when a busy
// machine stretched it past that.
constexpr juce::uint32 heldDriftMs = 900;

/** Runs the attempt until one run ends within heldDriftMs of its start; false when none did within a
    deadline generous for a sanitizer build on a busy machine. */
template <typename Attempt>
bool runWithinTheHeldDrift (Attempt&& attempt)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        const auto start = juce::Time::getMillisecondCounter();
        attempt();

        if (juce::Time::getMillisecondCounter() - start < heldDriftMs)
            return true;
    }

    return false;
}
