#pragma once

#include "common/MessagePump.h"

/** How long a test waits for the state it checks before it fails: long enough for the thread sanitiser's
    build on a loaded machine. A test waits that long only when the state never comes. */
constexpr int patientMs = 60 * 1000;

/** How long a test waits for every frame of a window's pictures to be made after its first paint, a slice
    a turn of the loop: in the thread sanitiser's build on a loaded machine that takes minutes. */
constexpr int framesMadeMs = 20 * 60 * 1000;

/** Delivers what has been posted to the message thread so far, and what that posts in turn, until nothing
    more waits; false when messages still kept coming at the patient deadline. */
inline bool dispatchPending()
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) patientMs;

    while (juce::dispatchNextMessageOnSystemQueue (true))
        if (juce::Time::getMillisecondCounter() > end)
            return false;

    return true;
}
