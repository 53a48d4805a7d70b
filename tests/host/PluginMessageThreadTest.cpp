// The plug-in's own message thread, which serves it while no window of it is attached to the host's run
// loop: it sleeps until there is work, and still does posted work at once. Wake-ups are counted from the
// kernel's count of each thread's sleeps, not timed, so that a loaded machine does not change the outcome.
#include "HostedCorvane.h"
#include "common/MessagePump.h"
#include "common/ThreadSleeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

TEST (PluginMessageThread, SleepsWhileThePlugInHasNothingToDoAndWakesForPostedWork)
{
    // The host's own timer thread is started first, so that only the plug-in's threads are new.
    struct NoTimer : juce::Timer
    {
        void timerCallback() override {}
    } hostTimer;
    hostTimer.startTimer (1000);
    pumpMessages (100);
    hostTimer.stopTimer();

    const auto threadsBefore = ThreadSleeps::listThreads();
    HostedCorvane plugin;
    pumpMessages (500);

    // The threads loading the plug-in started: its message thread among them.
    std::vector<int> started;
    const auto threadsNow = ThreadSleeps::listThreads();
    std::set_difference (threadsNow.begin(), threadsNow.end(), threadsBefore.begin(), threadsBefore.end(), std::back_inserter (started));

    if (started.empty())
        GTEST_SKIP() << "the plug-in's threads were started by an earlier test: run this test in a process of its own";

    // Left alone, they sleep only for the plug-in's few slow timers: under 25 times in a second, once
    // what loading posted is done (a thread that looked for messages every millisecond would sleep about a
    // thousand times in every second). A loaded machine, or a sanitised build, may finish loading late, so
    // up to a minute is watched for a quiet second. The framework's timer thread wakes at least ten times a second while any
    // timer runs, whether or not one is due: it is listed but not counted.
    constexpr long quiet = 25;
    long sleeps = quiet;
    juce::String perThread;

    for (int second = 0; second < 60 && sleeps >= quiet; ++second)
    {
        std::vector<long> sleepsBefore;

        for (auto thread : started)
            sleepsBefore.push_back (ThreadSleeps::count (thread));

        std::this_thread::sleep_for (std::chrono::seconds (1));

        sleeps = 0;
        perThread = {};

        for (size_t i = 0; i < started.size(); ++i)
        {
            const auto name = ThreadSleeps::getName (started[i]);
            const auto count = ThreadSleeps::count (started[i]) - sleepsBefore[i];
            perThread << " " << name << ": " << count << ";";

            if (name != "JUCE Timer")
                sleeps += count;
        }
    }

    EXPECT_LT (sleeps, quiet) << "sleeps in the last second of the threads the plug-in started:" << perThread;

    // A new latency reaches the host from the plug-in's message thread.
    const auto latencyBefore = plugin->getLatencySamples();
    plugin.setPlainValue ("x2", 1.0f);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    plugin.process (silence);

    EXPECT_TRUE (pumpUntil ([&]
                            { return plugin->getLatencySamples() != latencyBefore; }));
}
