#pragma once

#include <functional>

/** Runs a function on the message thread on a later turn of the event loop, once what else the loop has
    ready has had its turn: the host's own events, the framework's messages. Asked again from inside the
    function, it runs again on the next turn, not this one. A posted message or a timer cannot promise that
    here: the framework empties its message queue in one go, taking what is posted meanwhile along, and a
    timer whose callback outlasts its interval is due again at once. The loop's turns are those of the
    host's run loop while a window is attached to it, else those of the framework's own loop. */
class NextTurnCallback
{
public:
    explicit NextTurnCallback (std::function<void()> callbackToRun);
    ~NextTurnCallback();

    /** The function runs on a later turn; asked several times before then, it runs once. */
    void trigger() noexcept;

private:
    std::function<void()> callback;
    int eventFd = -1; // readable while a run is asked for

    NextTurnCallback (const NextTurnCallback&) = delete;
    NextTurnCallback& operator= (const NextTurnCallback&) = delete;
};
