// Corvane.vst3 loaded the way a host loads it: identity, buses, state and audio.
#include "HostedCorvane.h"

#include <gtest/gtest.h>

// These tests load the built Corvane.vst3 through HostedCorvane, the way a host would, and check
// what the plug-in reports and what it does. They cover the scanner's description, the host's
// queries, the buses and which layouts they accept, the binary state block and its round trip, how
// unreadable state is handled, and the all-dry mix. Each test makes its own instance, so no state
// is shared between tests. Parameter changes reach the processor only with the next processed
// block, so the state test processes one block before it reads the state.
TEST (HostedPlugin, ScannerListsOneEffectWithItsIdentity)
{
    const auto descriptions = HostedCorvane::scan();
    ASSERT_EQ (descriptions.size(), 1);

    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "Corvane");
    EXPECT_EQ (description.manufacturerName, "Vandrell");
    EXPECT_EQ (description.version, "1.1.0");
    EXPECT_EQ (description.category, "Fx|Distortion|EQ|Filter|Mastering|Modulation");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
}

TEST (HostedPlugin, AnswersTheHostsQuestions)
{
    HostedCorvane plugin;
    EXPECT_EQ (plugin->getName(), "Corvane");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (plugin->hasEditor());
    // A single program is published as no program list at all.
    EXPECT_EQ (plugin->getNumPrograms(), 0);
}

TEST (HostedPlugin, DeclaresItsBusesAndLayoutRule)
{
    HostedCorvane plugin;
    plugin->releaseResources();

    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "sidechain");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    using Set = juce::AudioChannelSet;

    struct LayoutCase
    {
        Set input, sidechain, output;
        bool supported;
    };

    // Taken together, these cases show that the main output must have the same channel count as
    // the main input, the sidechain may be mono or stereo in either case, and 5.1 is refused.
    const LayoutCase cases[] {
        { Set::mono(), Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::mono(), true },
        { Set::mono(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::stereo(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input.getDescription() + " / " + c.sidechain.getDescription() + " -> " + c.output.getDescription());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { c.input, c.sidechain };
        layout.outputBuses = { c.output };
        // Because of short-circuiting, setBusesLayout runs only after checkBusesLayoutSupported
        // passes. A layout that is set stays in place for the next case.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout) && plugin->setBusesLayout (layout), c.supported);
    }
}

TEST (HostedPlugin, StateIsTheBinaryStateBlockAndRoundTrips)
{
    HostedCorvane source;
    source.setPlainValue ("hcut", 2000.0f);
    source.setPlainValue ("np1st", 5.0f);
    source.setPlainValue ("moutvol", -3.5f);

    // The host delivers parameter changes to the processor with the next block.
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    source.process (block);

    const auto state = source.getComponentState();
    // The block holds 4 magic bytes, a 4-byte length, the text and a final zero byte, so any size
    // above 9 holds at least one character of text.
    ASSERT_GT (state.getSize(), 9u);

    const auto* bytes = static_cast<const juce::uint8*> (state.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length field counts only the text: a 109-byte block must store 100 here.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    // The text starts after the 8 header bytes and stops before the final zero byte.
    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), state.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Corvane>")) << text;
    // The XML declaration and the root element must share one line, separated by a single space.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    HostedCorvane restored;
    restored.setComponentState (state);

    // lcut is never set, so its default must also come through the round trip unchanged.
    for (const auto* id : { "hcut", "np1st", "moutvol", "lcut" })
    {
        SCOPED_TRACE (id);
        EXPECT_FLOAT_EQ (restored.findParameter (id)->getValue(), source.findParameter (id)->getValue());
    }

    // Restoring and then saving again must give back the same bytes.
    EXPECT_EQ (restored.getComponentState(), state);
}

TEST (HostedPlugin, UnreadableStateChangesNothing)
{
    HostedCorvane plugin;
    const auto before = plugin.getComponentState();

    // The first block has the right magic but a length of zero and no text. The second block has
    // no magic at all.
    for (const auto& bad : { juce::MemoryBlock ("VC2!\0\0\0\0", 8), juce::MemoryBlock ("garbage, not a state", 20) })
    {
        plugin.setComponentState (bad);
        EXPECT_EQ (plugin.getComponentState(), before);
    }
}

TEST (HostedPlugin, AllDryMixReturnsTheInput)
{
    HostedCorvane plugin (44100.0, 256);
    plugin.setPlainValue ("mix", 1.0f);

    // The fixed seed makes the noise repeatable, with samples in the range -1 to 1.
    juce::Random random (42);
    juce::AudioBuffer<float> input (2, 8000);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    auto output = input;
    // 50 ms at 44100 Hz is 2205 samples, so starting the comparison at sample 4000 leaves room
    // after the glide. Comparing at equal indices also requires the default setup to add no delay.
    plugin.process (output);

    // The mix glides to its new setting over its first 50 ms.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 4000; i < input.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << channel << ":" << i;
}
