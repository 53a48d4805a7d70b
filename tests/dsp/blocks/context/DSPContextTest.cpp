/*
 * Checks that a DSP context starts at 44100 Hz with a rate divisor of 1 and lists no clients,
 * keeps each added client once in the order it was added, and on a valid new rate calls
 * sampleRateChanged on every listed client with the new and the old rate. Each recording client
 * appends to one journal owned by the fixture, so a test can read both the order of the calls and
 * their values. Being built with a context does not list a client; each test adds the clients it
 * needs.
 */
#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/context/DSPClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// One sampleRateChanged call as a client received it: the client's id and the two rates it was
// passed.
struct Notification
{
    int client;
    double newRate;
    double oldRate;
};

// Appends every rate change it is told of to the shared journal, tagged with its id, so the order
// of calls across clients shows in one vector.
class RecordingClient : public stk::DSPClient
{
public:
    RecordingClient (stk::DSPContext& context, int clientId, std::vector<Notification>& journal)
        : stk::DSPClient (context)
        , id (clientId)
        , log (journal)
    {
    }

    void sampleRateChanged (double newRate, double oldRate) override { log.push_back ({ id, newRate, oldRate }); }

private:
    int id;
    // Bound to the fixture's log, which is declared before the clients and so is built before them
    // and outlives them.
    std::vector<Notification>& log;
};

class DSPContextTest : public ::testing::Test
{
protected:
    stk::DSPContext context;
    std::vector<Notification> log;
    // Only bound to the context here; none is listed until a test calls addClient.
    RecordingClient first { context, 1, log };
    RecordingClient second { context, 2, log };
    RecordingClient third { context, 3, log };
};
} // namespace

TEST_F (DSPContextTest, StartsAt44100WithDivisorOneAndNoClients)
{
    EXPECT_EQ (context.getSampleRate(), 44100.0);
    EXPECT_EQ (context.getRateDivisor(), 1u);
    EXPECT_TRUE (context.getClients().empty());
    // The client reports the context it was built with, even though the list above is empty.
    EXPECT_EQ (&first.getContext(), &context);
}

TEST_F (DSPContextTest, NotifiesEveryClientOnceInOrderWithNewAndOldRate)
{
    context.addClient (&second);
    context.addClient (&first);
    context.addClient (&third);

    // The calls are expected in the order 2, 1, 3, the order of addClient, not the order of the
    // ids.
    context.setSampleRate (48000.0);

    ASSERT_EQ (log.size(), 3u);
    const int expectedOrder[] = { 2, 1, 3 };

    for (size_t i = 0; i < log.size(); ++i)
    {
        EXPECT_EQ (log[i].client, expectedOrder[i]);
        EXPECT_EQ (log[i].newRate, 48000.0);
        EXPECT_EQ (log[i].oldRate, 44100.0);
    }

    EXPECT_EQ (context.getSampleRate(), 48000.0);
}

TEST_F (DSPContextTest, IgnoresRatesThatAreNotPositiveOrUnchanged)
{
    context.addClient (&first);

    // Zero, a negative rate, NaN and the current 44100 are each expected to leave the rate as it
    // was and to reach no client.
    for (const auto rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), 44100.0 })
    {
        context.setSampleRate (rate);
        EXPECT_EQ (context.getSampleRate(), 44100.0) << rate;
    }

    EXPECT_TRUE (log.empty());
}

TEST_F (DSPContextTest, FollowsRatesFrom8kTo384k)
{
    context.addClient (&first);
    double previous = context.getSampleRate();

    // Each rate differs from the one before, so each is expected to add exactly one entry whose
    // old rate is the previous step's rate: five rates, five entries.
    for (const auto rate : { 8000.0, 22050.0, 96000.0, 192000.0, 384000.0 })
    {
        context.setSampleRate (rate);
        ASSERT_FALSE (log.empty());
        EXPECT_EQ (log.back().newRate, rate);
        EXPECT_EQ (log.back().oldRate, previous);
        previous = rate;
    }

    EXPECT_EQ (log.size(), 5u);
}

TEST_F (DSPContextTest, ListsAClientOnceAndRemovesOnlyListedOnes)
{
    context.addClient (&first);
    // The second add of the same client is expected to change nothing, so three distinct clients
    // give a list of three.
    context.addClient (&first);
    context.addClient (&second);
    context.addClient (&third);
    ASSERT_EQ (context.getClients().size(), 3u);

    context.setSampleRate (96000.0);
    EXPECT_EQ (log.size(), 3u);

    stk::DSPContext otherContext;
    // Listed only with another context, so removing it here must leave this list untouched.
    RecordingClient stranger (otherContext, 9, log);
    context.removeClient (&stranger);
    EXPECT_EQ (context.getClients().size(), 3u);

    context.removeClient (&second);
    // Removing the middle client is expected to keep the others in their added order.
    const std::vector<stk::DSPClient*> expected { &first, &third };
    EXPECT_EQ (context.getClients(), expected);

    log.clear();
    context.setSampleRate (88200.0);
    ASSERT_EQ (log.size(), 2u);
    EXPECT_EQ (log[0].client, 1);
    EXPECT_EQ (log[1].client, 3);
}

TEST_F (DSPContextTest, StoresTheRateDivisor)
{
    // Read back unchanged; no clients are listed in this test.
    context.setRateDivisor (4);
    EXPECT_EQ (context.getRateDivisor(), 4u);
    context.setRateDivisor (1);
    EXPECT_EQ (context.getRateDivisor(), 1u);
}
