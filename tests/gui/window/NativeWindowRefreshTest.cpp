// The framework's refresh of a native window ticks only while the window has work: a repaint waiting or
// something asking for refresh callbacks. Its ticks run on the framework's timer thread, whose sleeps the
// kernel counts: an idle window must not wake it at the display's rate.
#include "common/MessagePump.h"
#include "common/ThreadSleeps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
class CountingWindow : public juce::Component
{
public:
    CountingWindow()
    {
        setOpaque (true);
        setBounds (20, 20, 300, 200);
        addToDesktop (0);
        setVisible (true);
    }

    ~CountingWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }

    /** Delivers messages until the window has been painted since its count was last cleared. */
    bool paintsWithin (int milliseconds)
    {
        return pumpUntil ([this]
                          { return paints > 0; },
                          milliseconds);
    }

    int paints = 0;
};

struct CountingVBlankListener : juce::ComponentPeer::VBlankListener
{
    void onVBlank() override { ++ticks; }

    int ticks = 0;
};

// The framework's timer thread wakes ten times a second with nothing to do, and twice for each timer
// callback; a refresh at the display's rate (60 Hz or more; 100 Hz on a virtual screen) wakes it at least
// 120 times.
constexpr long idleTimerThreadSleepsPerSecond = 40;

long countTimerThreadSleepsOverASecond()
{
    const auto thread = ThreadSleeps::find ("JUCE Timer");

    if (thread == 0)
        return 0;

    const auto before = ThreadSleeps::count (thread);
    pumpMessages (1000);
    return ThreadSleeps::count (thread) - before;
}
} // namespace

TEST (NativeWindowRefresh, StopsOnceIdleAndStartsAgainOnARepaintRequest)
{
    CountingWindow window;
    ASSERT_TRUE (window.paintsWithin (5000));

    // The tick after the last paint finds nothing more to do.
    pumpMessages (300);
    EXPECT_LT (countTimerThreadSleepsOverASecond(), idleTimerThreadSleepsPerSecond);

    window.paints = 0;
    window.repaint();
    EXPECT_TRUE (window.paintsWithin (2000));

    // Repaints asked for faster than the refresh ticks still get painted.
    window.paints = 0;

    for (int i = 0; i < 100; ++i)
    {
        window.repaint();
        pumpMessages (2);
    }

    EXPECT_GT (window.paints, 0);

    pumpMessages (300);
    EXPECT_LT (countTimerThreadSleepsOverASecond(), idleTimerThreadSleepsPerSecond);
}

TEST (NativeWindowRefresh, TicksForItsListenersAndStopsWhenTheyGo)
{
    CountingWindow window;
    ASSERT_TRUE (window.paintsWithin (5000));
    pumpMessages (300);

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // An idle window's refresh has stopped; a listener starts it.
    CountingVBlankListener listener;
    peer->addVBlankListener (&listener);
    pumpMessages (500);
    EXPECT_GT (listener.ticks, 10);

    peer->removeVBlankListener (&listener);
    pumpMessages (300);
    EXPECT_LT (countTimerThreadSleepsOverASecond(), idleTimerThreadSleepsPerSecond);
}

TEST (NativeWindowRefresh, PaintsAgainAfterItsIdleBackBufferWasDropped)
{
    // Idle, the refresh ticks once more three seconds after the last paint to let the unused back buffer
    // go; the next repaint request must start it again and paint into a new buffer.
    CountingWindow window;
    ASSERT_TRUE (window.paintsWithin (5000));

    pumpMessages (3600);
    EXPECT_LT (countTimerThreadSleepsOverASecond(), idleTimerThreadSleepsPerSecond);
    window.paints = 0;
    window.repaint (0, 0, 10, 10);
    EXPECT_TRUE (window.paintsWithin (2000));
}
