#include "gui/window/WindowPoll.h"

#include "gui/window/ScreenVisibility.h"

WindowPoll::WindowPoll (juce::Component& windowToWatch)
    : window (windowToWatch)
{
    window.addMouseListener (this, true);
}

WindowPoll::~WindowPoll()
{
    stopTimer();
    window.removeMouseListener (this);
}

void WindowPoll::windowPainted()
{
    // Painting does not prove the window is seen (a hidden window still paints what it is asked to): a
    // poll woken from a slow or stopped pace decides at its next tick, with a fresh answer from the
    // window system.
    wake();
}

void WindowPoll::wake()
{
    quietTicks = 0;

    // Restarting a running timer would put its next tick off: a drag would hold the ticks back.
    if (isTimerRunning() && getTimerInterval() == periodMs)
        return;

    freshLookDue = true;
    startTimer (periodMs);
}

void WindowPoll::mouseDown (const juce::MouseEvent&) { wake(); }

void WindowPoll::mouseDrag (const juce::MouseEvent&) { wake(); }

void WindowPoll::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) { wake(); }

void WindowPoll::timerCallback()
{
    ++ticks;

    if (freshLookDue)
    {
        freshLookDue = false;
        ScreenVisibility::askAgain (window);
    }

    const auto onScreen = ScreenVisibility::isOnScreen (window);

    // A window without a native window (closed, or never shown) has nothing to look at until it paints.
    if (! onScreen)
    {
        if (window.getPeer() == nullptr)
            stopTimer();
        else if (getTimerInterval() != hiddenCheckPeriodMs)
            startTimer (hiddenCheckPeriodMs);
    }
    else if (! seen)
    {
        quietTicks = 0;

        if (getTimerInterval() != periodMs)
            startTimer (periodMs);
    }

    if (onScreen != seen)
    {
        seen = onScreen;

        if (onSeenChanged != nullptr)
            onSeenChanged (seen);
    }

    if (! onScreen || onTick == nullptr)
        return;

    if (onTick())
        wake();
    else if (getTimerInterval() == periodMs && ++quietTicks >= idleAfterMs / periodMs)
        startTimer (idlePeriodMs);
}
