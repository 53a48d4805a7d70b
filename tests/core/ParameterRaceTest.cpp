// Automation on one thread while another processes blocks, as a host does it. Meant to be run under
// ThreadSanitizer too (the suite is named ParameterRace so that a filter can pick it out).
#include "ChainTestSupport.h"
#include "ProcessorTestAccess.h"
#include "common/BareProcessor.h"
#include "common/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

TEST (ParameterRace, AutomatingAllParametersWhileProcessingIsSafe)
{
    constexpr int rounds = 60;
    constexpr int blockLength = 256;

    ChainTestProcessor t (48000.0, blockLength);
    auto& processor = t.processor;
    const auto parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 52);

    std::atomic<bool> automationDone { false };
    std::atomic<int> blocksProcessed { 0 }, displayReads { 0 };
    std::atomic<bool> nonFinite { false };

    std::thread audio ([&]
                       {
        auto input = makeNoise (t.totalChannels(), blockLength, 0.3f);
        juce::AudioBuffer<float> buffer (t.totalChannels(), blockLength);
        juce::MidiBuffer midi;

        while (! automationDone.load())
        {
            buffer.makeCopyOf (input, true);
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            if (! allFinite (buffer))
                nonFinite = true;

            ++blocksProcessed;
        } });

    // The editor's LED rings poll the display values from the message thread meanwhile.
    std::thread display ([&]
                         {
        auto sum = 0.0f;
        while (! automationDone.load())
        {
            sum += processor.getHpfDisplayPosition() + processor.getLpfDisplayPosition() + processor.getNp1DisplayPosition()
                   + processor.getNp2DisplayPosition() + processor.getDriveDisplayValue() + (float) ProcessorTestAccess::parameterChangeCount (processor).load();
            ++displayReads;
            std::this_thread::yield();
        }
        juce::ignoreUnused (sum); });

    // The threads may start late on a loaded machine: automation goes on until both have run beside it.
    juce::Random random (1234);

    for (int round = 0; round < rounds || blocksProcessed.load() < 20 || displayReads.load() < 20; ++round)
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (random.nextFloat());

    automationDone = true;
    audio.join();
    display.join();

    EXPECT_GE (blocksProcessed.load(), 20);
    EXPECT_FALSE (nonFinite.load());
}

namespace
{
/** Counts its ticks on the message thread. */
struct TickProbe : public juce::Timer
{
    ~TickProbe() override { stopTimer(); }
    void timerCallback() override { ++ticks; }

    std::atomic<int> ticks { 0 };
};

/** A parameter that holds up the tree's construction, when the tree first asks for its range, until the
    probe has ticked: by then the tree's own timer, due earlier, has run on the message thread. */
struct HoldingParameter : public juce::AudioParameterFloat
{
    HoldingParameter (const juce::String& id, TickProbe& probeToWaitFor)
        : juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f)
        , probe (probeToWaitFor)
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override
    {
        if (! held.exchange (true))
            while (probe.ticks.load() == 0)
                std::this_thread::yield();

        return juce::AudioParameterFloat::getNormalisableRange();
    }

    TickProbe& probe;
    mutable std::atomic<bool> held { false };
};
} // namespace

// A host may make the plug-in on a thread of its own while the plug-in's message thread runs the timers
// (no window open). The tree's timer starts before the parameters are added: the tree is built here with
// its timer ticking between two parameters, which ThreadSanitizer reports as a race unless each is added
// under the lock the timer takes.
TEST (ParameterRace, AParameterTreeBuiltOffTheMessageThreadWhileItsTimerTicksIsSafe)
{
    BareProcessor processor;
    TickProbe probe;
    std::atomic<bool> built { false };
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;

    std::thread host ([&]
                      {
        // The tree's timer (100 ms) is started after the probe (150 ms) and so is due before it.
        probe.startTimer (150);
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "first", 1 }, "first", 0.0f, 1.0f, 0.5f));
        layout.add (std::make_unique<HoldingParameter> ("second", probe));
        tree = std::make_unique<juce::AudioProcessorValueTreeState> (processor, nullptr, "STATE", std::move (layout));
        built = true; });

    EXPECT_TRUE (pumpUntil ([&]
                            { return built.load(); }));
    host.join();
    probe.stopTimer();

    ASSERT_NE (tree, nullptr);
    EXPECT_NE (tree->getParameter ("first"), nullptr);
    EXPECT_NE (tree->getParameter ("second"), nullptr);
}
