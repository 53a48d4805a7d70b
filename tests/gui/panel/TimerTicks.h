#pragma once

#include "common/MessagePump.h"

/** Lets the framework's timers run: delivers messages until a timer of its own has ticked the given number
    of times at the given period. The framework calls its timers in the order they come due, so any timer
    of that period or a shorter one, such as one a component might run of its own, has ticked by then too,
    however late the machine delivers them. False when the ticks did not come within a deadline generous
    for a sanitizer build on a busy machine. */
inline bool letTimersTick (int ticks = 10, int periodMs = 10)
{
    struct Probe : juce::Timer
    {
        void timerCallback() override { ++count; }
        int count = 0;
    } probe;

    probe.startTimer (periodMs);
    return pumpUntil ([&probe, ticks]
                      { return probe.count >= ticks; },
                      60000);
}
