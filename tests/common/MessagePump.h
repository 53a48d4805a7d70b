#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own step of its message loop (juce_MessageManager.cpp declares it the same way; modal
// loops, and with them runDispatchLoopUntil, are off in this build).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Long enough for what the message thread has to do in a ThreadSanitizer build on a loaded machine; a
    wait ends as soon as its state is reached, so a quiet machine does not wait for it. */
constexpr int defaultPumpTimeoutMilliseconds = 60000;

/** Delivers what was posted to the message thread for the given time: timers, asynchronous clicks and
    notifications, and what they post in turn. A time says nothing about what is done by its end: tests
    wait for a state with the functions below. */
inline void pumpMessages (int milliseconds = 30)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Delivers messages until the condition holds; false when it still does not after the time-out. */
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMilliseconds = defaultPumpTimeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Delivers messages until the value read (looked at every few dozen milliseconds) has stayed the same
    for the steady time; false when it still changes after the time-out. For "nothing more is on its way":
    the steady time is long enough for the periodic work that would change it to have run several times. */
template <typename Read>
bool pumpUntilSteady (Read&& read, int steadyMilliseconds, int timeoutMilliseconds = defaultPumpTimeoutMilliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();
    auto last = read();
    auto steadySince = start;

    for (;;)
    {
        pumpMessages (40);
        auto now = read();
        const auto time = juce::Time::getMillisecondCounter();

        if (! (now == last))
        {
            last = std::move (now);
            steadySince = time;
        }
        else if (time - steadySince >= (juce::uint32) steadyMilliseconds)
        {
            return true;
        }

        if (time - start > (juce::uint32) timeoutMilliseconds)
            return false;
    }
}

/** Long enough for work that asks the loop for another turn after each slice until it is done (the
    pictures a window makes after its first paint), which keeps the loop from being drained: minutes in a
    ThreadSanitizer build on a loaded machine. */
constexpr int drainTimeoutMilliseconds = 20 * 60 * 1000;

/** Delivers messages until none is waiting (timers may post new ones right after); false after the
    time-out. */
inline bool pumpUntilDrained (int timeoutMilliseconds = drainTimeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (juce::dispatchNextMessageOnSystemQueue (true))
        if (juce::Time::getMillisecondCounter() > end)
            return false;

    return true;
}
