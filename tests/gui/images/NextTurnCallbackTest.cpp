#include "gui/images/NextTurnCallback.h"
#include "common/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** One turn of the framework's loop: each source that is ready is served once. */
void oneTurn()
{
    juce::dispatchNextMessageOnSystemQueue (true);
}
} // namespace

TEST (NextTurnCallback, RunsOnceOnALaterTurnHoweverOftenItWasAsked)
{
    int runs = 0;
    NextTurnCallback callback ([&]
                               { ++runs; });
    ASSERT_TRUE (pumpUntilDrained());
    EXPECT_EQ (runs, 0) << "run without being asked";

    callback.trigger();
    callback.trigger();
    callback.trigger();
    EXPECT_EQ (runs, 0) << "run from inside trigger";

    EXPECT_TRUE (pumpUntil ([&]
                            { return runs > 0; }));
    ASSERT_TRUE (pumpUntilDrained());
    EXPECT_EQ (runs, 1);
}

// Work that goes on by asking for itself again gets one run a turn, so the loop serves its other sources
// in between; the framework's posted messages, which it delivers until none is left, would all run in one.
TEST (NextTurnCallback, AskedFromItsOwnRunItRunsAgainOnAFollowingTurnOnly)
{
    constexpr int wanted = 20;
    int runs = 0;
    NextTurnCallback* self = nullptr;
    NextTurnCallback callback ([&]
                               {
        if (++runs < wanted)
            self->trigger(); });
    self = &callback;
    callback.trigger();

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) defaultPumpTimeoutMilliseconds;

    while (runs < wanted && juce::Time::getMillisecondCounter() < end)
    {
        const auto before = runs;
        oneTurn();
        ASSERT_LE (runs - before, 1) << "several runs in one turn";
    }

    EXPECT_EQ (runs, wanted);
    ASSERT_TRUE (pumpUntilDrained());
    EXPECT_EQ (runs, wanted) << "ran again without being asked";
}

TEST (NextTurnCallback, DeletedWhileAskedItNeverRuns)
{
    int runs = 0;
    auto callback = std::make_unique<NextTurnCallback> ([&]
                                                        { ++runs; });
    callback->trigger();
    callback.reset();

    EXPECT_TRUE (pumpUntilDrained());
    EXPECT_EQ (runs, 0);
}
