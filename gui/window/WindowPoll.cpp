#include "gui/window/WindowPoll.h"

#include "gui/window/ScreenVisibility.h"

WindowPoll::WindowPoll (juce::Component& windowToWatch)
    : window (windowToWatch)
{
}

WindowPoll::~WindowPoll() { stopTimer(); }

void WindowPoll::windowPainted()
{
    // Painting does not prove the window is seen (a hidden window still paints what it is asked to);
    // the next tick decides, with a fresh answer from the window system.
    if (getTimerInterval() != periodMs)
        startTimer (periodMs);
}

void WindowPoll::timerCallback()
{
    const auto onScreen = ScreenVisibility::isOnScreen (window);

    // A window without a native window (closed, or never shown) has nothing to look at until it paints.
    if (! onScreen)
    {
        if (window.getPeer() == nullptr)
            stopTimer();
        else if (getTimerInterval() != hiddenCheckPeriodMs)
            startTimer (hiddenCheckPeriodMs);
    }
    else if (getTimerInterval() != periodMs)
    {
        startTimer (periodMs);
    }

    if (onScreen != seen)
    {
        seen = onScreen;

        if (onSeenChanged != nullptr)
            onSeenChanged (seen);
    }

    if (onScreen && onTick != nullptr)
        onTick();
}
