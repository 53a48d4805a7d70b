#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Whether a component can be seen at all. The framework's isShowing() says only that it and its parents are
    visible and its window is not minimised; a host that closes a plug-in's window may just unmap its own
    window around it, and the plug-in's window then goes on being painted though no one sees it. Here the
    native window must also be mapped, with every window around it. */
struct ScreenVisibility
{
    /** Message thread only. The window system's answer for a window is kept for answerLifetimeMs: each
        question is a round trip to it, and the parts of a window polled together share one answer. */
    static bool isOnScreen (const juce::Component&);

    /** The next question about the component's window goes to the window system, whatever it last said. */
    static void askAgain (const juce::Component&);

    /** The questions that have gone to the window system so far, for the tests and the benchmarks. */
    static int getQuestionCount() noexcept;

    static constexpr juce::uint32 answerLifetimeMs = 450;
};
