#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one timer of a plug-in window. While the window can be seen it calls onTick every periodMs; once
    idleAfterMs of ticks have changed nothing on screen it slows down to idlePeriodMs, and it comes back to
    periodMs with the first tick that changes something, a paint of the window or the user's mouse pressing,
    dragging or turning the wheel anywhere in it.

    Out of sight (ScreenVisibility) it only looks, every hiddenCheckPeriodMs, whether the window has come
    back: a host that hides a plug-in's window by unmapping its own window around it gives the plug-in no
    event when it maps it again, and the window system may restore the pixels without an exposure. A paint
    of the window brings the ticks back at once. While seen it asks the window system no more often than
    ScreenVisibility keeps an answer, and afresh after a paint or the user's touch has woken it. onSeenChanged
    hears each change between seen and unseen. Message thread only. */
class WindowPoll : private juce::Timer
    , private juce::MouseListener
{
public:
    explicit WindowPoll (juce::Component& windowToWatch);
    ~WindowPoll() override;

    /** Called from the window's paint: starts the ticks if they have stopped or slowed down. */
    void windowPainted();

    /** Whether the window's displays are polled (at periodMs, or at idlePeriodMs while nothing changes). */
    bool isPolling() const noexcept { return isTimerRunning() && getTimerInterval() != hiddenCheckPeriodMs; }

    /** Whether the displays are polled at the slow rate, nothing having changed for a while. */
    bool isIdling() const noexcept { return isTimerRunning() && getTimerInterval() == idlePeriodMs; }

    /** Whether the latest tick found the window on screen; false before the first tick. */
    bool isWindowSeen() const noexcept { return seen; }

    /** The ticks so far, seen or not: each is one wake-up of the host's message thread. */
    int getTickCount() const noexcept { return ticks; }

    /** The time between ticks as things stand: periodMs, idlePeriodMs or hiddenCheckPeriodMs; 0 while stopped. */
    int getPeriodMs() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

    /** Runs one tick at once, as the timer runs it: the tests step the poll tick by tick instead of waiting
        for the clock. */
    void runTick() { timerCallback(); }

    /** Polls what the window shows; returns whether any of it changed. */
    std::function<bool()> onTick;
    std::function<void (bool isSeen)> onSeenChanged;

    static constexpr int periodMs = 30, idlePeriodMs = 250, idleAfterMs = 1000, hiddenCheckPeriodMs = 500;

private:
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Back to periodMs unless already there, with a fresh look at the window on the next tick. */
    void wake();

    juce::Component& window;
    bool seen = false;
    bool freshLookDue = false;
    int quietTicks = 0; // at periodMs, in a row, that changed nothing
    int ticks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowPoll)
};
