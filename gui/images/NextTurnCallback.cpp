/*
 * Backs NextTurnCallback with a nonblocking eventfd registered on the framework's Linux event
 * loop: trigger makes the descriptor readable, and the loop's callback drains it, then runs the
 * function.
 */
#include "gui/images/NextTurnCallback.h"

#include <juce_events/juce_events.h>

#include <sys/eventfd.h>
#include <unistd.h>

NextTurnCallback::NextTurnCallback (std::function<void()> callbackToRun)
    : callback (std::move (callbackToRun))
    , eventFd (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    jassert (eventFd >= 0);

    // Polled with the loop's other sources; a readable descriptor is dispatched once a turn.
    if (eventFd >= 0)
        juce::LinuxEventLoop::registerFdCallback (eventFd, [this] (int)
                                                  {
            // Reading zeroes the counter, so several triggers before this turn give one run, and a
            // trigger from inside the function waits for the next poll.
            eventfd_t asked = 0;
            ::eventfd_read (eventFd, &asked);
            callback(); });
}

NextTurnCallback::~NextTurnCallback()
{
    if (eventFd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (eventFd);
        ::close (eventFd);
    }
}

void NextTurnCallback::trigger() noexcept
{
    if (eventFd >= 0)
        ::eventfd_write (eventFd, 1);
}
