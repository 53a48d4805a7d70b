// The A/B compare switch as the editor asks for it: the dip that hides it, and what each slot holds.
#include "ChainTestSupport.h"
#include "ProcessorTestAccess.h"
#include "common/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using A = ProcessorTestAccess;

// What the message thread may take for its part of a switch: generous for a sanitizer build on a busy machine.
constexpr int patienceMs = 60000;

/** A prepared processor with both slots holding its start-up state and A active, as after a preset load. */
class AbCompareTest : public ::testing::Test
{
protected:
    void SetUp() override { p.takeStateIntoBothAbSlots(); }

    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = p.getValueTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float getPlain (const juce::String& id) { return p.getValueTreeState().getRawParameterValue (id)->load(); }

    juce::MemoryBlock currentState()
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        return state;
    }

    void processBlocks (int count)
    {
        juce::AudioBuffer<float> buffer (t.totalChannels(), 512 * count);
        buffer.clear();
        t.process (buffer, 512);
    }

    /** Asks for a slot and waits on the message thread until it is active. */
    bool switchTo (bool slotA)
    {
        p.requestAbSwitch (slotA);
        processBlocks (10);
        return pumpUntil ([this, slotA]
                          { return p.isAbSlotAActive() == slotA; },
                          patienceMs);
    }

    ChainTestProcessor t { 48000.0, 512 };
    CorvaneAudioProcessor& p = t.processor;
};
} // namespace

TEST_F (AbCompareTest, TheStateMovesOnTheMessageThreadWhileTheOutputWaitsAtTheDip)
{
    setPlain ("mix", 0.3f);
    setPlain ("drive", 0.8f);

    struct SwapWatch : juce::AudioProcessorValueTreeState::Listener
    {
        explicit SwapWatch (const GainDipRamp& r)
            : ramp (r)
        {
        }

        void parameterChanged (const juce::String&, float) override
        {
            ++changes;
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            atTheDip = atTheDip && ramp.isHoldingAtDip();
        }

        const GainDipRamp& ramp;
        int changes = 0;
        bool onMessageThread = true, atTheDip = true;
    } watch (A::abSwitchRamp (p));

    p.getValueTreeState().addParameterListener ("mix", &watch);

    // To B: the dip runs down over the blocks, then waits at its bottom for the message thread.
    p.requestAbSwitch (false);
    processBlocks (10);
    EXPECT_TRUE (A::abSwitchRamp (p).isHoldingAtDip());
    EXPECT_EQ (getPlain ("mix"), 0.3f) << "nothing moved on the audio side";
    EXPECT_EQ (watch.changes, 0);

    ASSERT_TRUE (pumpUntil ([this]
                            { return ! p.isAbSlotAActive(); },
                            patienceMs));
    EXPECT_EQ (getPlain ("mix"), 0.0f) << "slot B holds the start-up state";
    EXPECT_EQ (watch.changes, 1);
    EXPECT_TRUE (watch.onMessageThread);
    EXPECT_TRUE (watch.atTheDip) << "the state moved while the output was down";

    // The swap released the dip: the gain comes back.
    processBlocks (10);
    EXPECT_FALSE (A::abSwitchRamp (p).isHoldingAtDip());
    EXPECT_TRUE (A::abSwitchRamp (p).isIdle());

    // Back to A: B keeps what was left in it.
    setPlain ("mix", 0.6f);
    watch.atTheDip = true;
    ASSERT_TRUE (switchTo (true));
    EXPECT_FLOAT_EQ (getPlain ("mix"), 0.3f);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (A::abSlotB (p).getData(), (int) A::abSlotB (p).getSize());
    ASSERT_NE (xml, nullptr);
    bool found = false;

    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == "mix")
            found = std::abs (child->getDoubleAttribute ("value") - 0.6) < 1.0e-6;

    EXPECT_TRUE (found) << "B kept the edit made while it was active";
    EXPECT_TRUE (watch.onMessageThread);
    EXPECT_TRUE (watch.atTheDip);

    p.getValueTreeState().removeParameterListener ("mix", &watch);
}

TEST_F (AbCompareTest, WithoutAudioTheSwitchHappensAnywayAndItsDipNeverComesLater)
{
    setPlain ("mix", 0.4f);
    p.requestAbSwitch (false);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! p.isAbSlotAActive(); },
                            patienceMs));
    EXPECT_EQ (getPlain ("mix"), 0.0f);

    processBlocks (30);
    EXPECT_TRUE (A::abSwitchRamp (p).isIdle());
}

TEST_F (AbCompareTest, TwoRequestsWithinOneDipMoveNothing)
{
    processBlocks (20);
    setPlain ("mix", 0.4f);
    const auto slotBBefore = A::abSlotB (p);

    p.requestAbSwitch (false);
    p.requestAbSwitch (true);
    processBlocks (10);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! A::isAbSwitchUnderway (p); },
                            patienceMs))
        << "the message thread has dealt with the dip";
    processBlocks (20);

    EXPECT_TRUE (p.isAbSlotAActive());
    EXPECT_FLOAT_EQ (getPlain ("mix"), 0.4f);
    EXPECT_EQ (A::abSlotB (p), slotBBefore);
}

TEST_F (AbCompareTest, ACopyFillsOnlyTheSlotItNames)
{
    setPlain ("mix", 0.7f);
    p.copyStateToAbSlot (false);

    EXPECT_EQ (A::abSlotB (p), currentState());
    EXPECT_NE (A::abSlotA (p), currentState());
}

TEST_F (AbCompareTest, TakingTheStateIntoBothSlotsMakesAActive)
{
    ASSERT_TRUE (switchTo (false));
    setPlain ("mix", 0.9f);

    p.takeStateIntoBothAbSlots();
    EXPECT_TRUE (p.isAbSlotAActive());
    EXPECT_EQ (A::abSlotA (p), currentState());
    EXPECT_EQ (A::abSlotB (p), currentState());
}
