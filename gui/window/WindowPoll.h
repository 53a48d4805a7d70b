#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one timer of a plug-in window. While the window can be seen it calls onTick every periodMs. Out of sight
    (ScreenVisibility) it only looks, every hiddenCheckPeriodMs, whether the window has come back: a host that
    hides a plug-in's window by unmapping its own window around it gives the plug-in no event when it maps it
    again, and the window system may restore the pixels without an exposure. A paint of the window brings the
    ticks back at once. onSeenChanged hears each change between seen and unseen. Message thread only. */
class WindowPoll : private juce::Timer
{
public:
    explicit WindowPoll (juce::Component& windowToWatch);
    ~WindowPoll() override;

    /** Called from the window's paint: starts the ticks if they have stopped or slowed down. */
    void windowPainted();

    /** Whether the window's displays are polled (at periodMs). */
    bool isPolling() const noexcept { return getTimerInterval() == periodMs; }

    /** Whether the latest tick found the window on screen; false before the first tick. */
    bool isWindowSeen() const noexcept { return seen; }

    std::function<void()> onTick;
    std::function<void (bool isSeen)> onSeenChanged;

    static constexpr int periodMs = 30, hiddenCheckPeriodMs = 500;

private:
    void timerCallback() override;

    juce::Component& window;
    bool seen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowPoll)
};
