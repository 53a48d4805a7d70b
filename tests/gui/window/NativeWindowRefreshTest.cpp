// The framework's refresh of a native window ticks only while the window has work: a repaint waiting or
// something asking for refresh callbacks. Its ticks run on the framework's timer thread, whose sleeps the
// kernel counts: an idle window must not wake it at the display's rate.
#include "common/ThreadSleeps.h"
#include "gui/PatientWaits.h"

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
        ++paintCount;
        g.fillAll (juce::Colours::darkgrey);
    }

    /** Delivers messages until the window has been painted since its count was last cleared. */
    bool paints()
    {
        return pumpUntil ([this]
                          { return paintCount > 0; },
                          patientMs);
    }

    int paintCount = 0;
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

/** Delivers messages until a second passes in which the timer thread sleeps no more than it does with
    nothing to do: the refresh stops at the first of its ticks that finds no work, however late a loaded
    machine delivers that tick. False if no such second comes before the patient deadline. */
bool refreshStops()
{
    for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) patientMs; juce::Time::getMillisecondCounter() < end;)
        if (countTimerThreadSleepsOverASecond() < idleTimerThreadSleepsPerSecond)
            return true;

    return false;
}
} // namespace

TEST (NativeWindowRefresh, StopsOnceIdleAndStartsAgainOnARepaintRequest)
{
    CountingWindow window;
    ASSERT_TRUE (window.paints());

    // The tick after the last paint finds nothing more to do.
    EXPECT_TRUE (refreshStops());

    window.paintCount = 0;
    window.repaint();
    EXPECT_TRUE (window.paints());

    // Repaints asked for faster than the refresh ticks still get painted.
    window.paintCount = 0;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) patientMs;

    while (window.paintCount == 0 && juce::Time::getMillisecondCounter() < end)
    {
        window.repaint();
        pumpMessages (2);
    }

    EXPECT_GT (window.paintCount, 0);
    EXPECT_TRUE (refreshStops());
}

TEST (NativeWindowRefresh, TicksForItsListenersAndStopsWhenTheyGo)
{
    CountingWindow window;
    ASSERT_TRUE (window.paints());
    ASSERT_TRUE (refreshStops());

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // An idle window's refresh has stopped; a listener starts it.
    CountingVBlankListener listener;
    peer->addVBlankListener (&listener);
    EXPECT_TRUE (pumpUntil ([&listener]
                            { return listener.ticks > 10; },
                            patientMs));

    peer->removeVBlankListener (&listener);
    EXPECT_TRUE (refreshStops());
}

TEST (NativeWindowRefresh, PaintsAgainAfterItsIdleBackBufferWasDropped)
{
    // Idle, the refresh ticks once more three seconds after the last paint to let the unused back buffer
    // go; the next repaint request must start it again and paint into a new buffer.
    CountingWindow window;
    ASSERT_TRUE (window.paints());

    // The framework keeps the buffer for a time of its own clock after the last paint; its tick then finds
    // the refresh idle and stops it.
    pumpMessages (3600);
    EXPECT_TRUE (refreshStops());
    window.paintCount = 0;
    window.repaint (0, 0, 10, 10);
    EXPECT_TRUE (window.paints());
}
