// Automation on one thread while another processes blocks, as a host does it. Meant to be run under
// ThreadSanitizer too (the suite is named ParameterRace so that a filter can pick it out).
#include "ChainTestSupport.h"
#include "ProcessorTestAccess.h"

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
