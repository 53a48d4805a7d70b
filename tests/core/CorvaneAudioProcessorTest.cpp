/*
 * Checks the processor's host-facing side: its fixed answers to host queries, how it hands out an
 * editor, that its parameter list matches the shared parameter table, which bus layouts it
 * accepts, how wrapper types are named, and how its state is saved and restored. The ProcessorTest
 * fixture builds one processor on a scratch folder and adds three helpers. saveState captures the
 * host's bytes, restoreText feeds hand-written XML through setStateInformation, and plainValue
 * reads a parameter's plain value. ProcessorTestAccess reaches the processor's internal mirrors
 * and counters, so tests can compare them with what the parameters report.
 */
#include "core/CorvaneAudioProcessor.h"
#include "ProcessorTestAccess.h"
#include "ScratchFolder.h"
#include "common/ParameterCases.h"
#include "core/ParameterIDs.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ProcessorTest : public ::testing::Test
{
protected:
    // Returns exactly what getStateInformation writes, so tests can compare whole states byte for
    // byte with MemoryBlock equality.
    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Frames raw XML text the way the framework's binary XML state is laid out: a fixed marker
    // int, the text's length in UTF-8 bytes, the text, then a zero byte. Writing the text by hand
    // lets tests hand the processor root tags in another case, DOCTYPE entities or non-finite
    // values that the processor's own save would never produce.
    void restoreText (const juce::String& xmlText)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) xmlText.getNumBytesAsUTF8());
        out << xmlText;
        // The length written above comes from getNumBytesAsUTF8, so it counts only the text and
        // not this terminating zero.
        out.writeByte (0);
        processor.setStateInformation (out.getData(), (int) out.getDataSize());
    }

    // Gives the value in the parameter's own units, not the 0..1 host value. The id must exist in
    // the tree, because the pointer from getRawParameterValue is dereferenced without a check.
    float plainValue (const char* id)
    {
        return processor.getValueTreeState().getRawParameterValue (id)->load();
    }

    // Declared before the processor because members are built in declaration order, so the folders
    // exist when the processor is constructed from them.
    ScratchFolder scratch;
    CorvaneAudioProcessor processor { scratch.getProcessorFolders() };
};
} // namespace

// With no host wrapper the processor reports one program named "Default", no tail, no MIDI in or
// out, and the operating system name straight from SystemStats.
TEST_F (ProcessorTest, AnswersTheHostsQuestions)
{
    EXPECT_EQ (processor.getName(), "Corvane");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getOperatingSystemName(), juce::SystemStats::getOperatingSystemName());
}

//==============================================================================
namespace
{
/** The framework's bare editor: enough to see which editor the processor hands out. */
struct BlankEditor : juce::AudioProcessorEditor
{
    // Any editor type of its own is enough here; the test checks the editor's type with
    // dynamic_cast and its owner, not its size or content.
    explicit BlankEditor (juce::AudioProcessor& owner)
        : juce::AudioProcessorEditor (owner)
    {
        setSize (839, 563);
    }
};
} // namespace

// The processor's own build (these tests, the AAX description) has no editor, and says so to the host.
TEST_F (ProcessorTest, WithoutAnEditorFactoryHasNoEditor)
{
    // A processor built without a factory says it has no editor, returns null when asked for one,
    // and so has no active editor either.
    EXPECT_FALSE (processor.hasEditor());
    EXPECT_EQ (processor.createEditorIfNeeded(), nullptr);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

// The plug-in's entry builds it with the window's factory: the host's request reaches that factory with
// this processor, and gets what it makes, only when it asks for an editor.
TEST (ProcessorEditor, ComesFromTheFactoryItWasBuiltWith)
{
    // The factory records every EditorInterface it is handed and builds a BlankEditor on that
    // interface's audio processor, so the test can see both whether it was called and what it was
    // called with.
    ScratchFolder scratch;
    std::vector<EditorInterface*> askedFor;
    CorvaneAudioProcessor processor { scratch.getProcessorFolders(),
                                      [&askedFor] (EditorInterface& owner) -> juce::AudioProcessorEditor*
                                      {
                                          askedFor.push_back (&owner);
                                          return new BlankEditor (owner.getAudioProcessor());
                                      } };

    // hasEditor is already true before any request, yet the factory has not run: the editor is
    // made only on demand.
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (askedFor.empty());

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<BlankEditor*> (editor.get()), nullptr);
    // The factory ran exactly once, and the interface it was handed is the processor itself.
    EXPECT_EQ (askedFor, std::vector<EditorInterface*> { &processor });
    EXPECT_EQ (&editor->processor, &processor);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());

    // Tells the processor this editor is going away before the unique_ptr deletes it at scope end,
    // so the processor does not keep pointing at a deleted editor.
    processor.editorBeingDeleted (editor.get());
}

// Parameters must appear in the same order as parameterCases, and each must be an
// AudioParameterFloat. Every row compares id, name, label, category, each range field, the default
// and the text shown for one sample value.
TEST_F (ProcessorTest, LayoutMatchesTheParameterTable)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (parameterCases));

    for (size_t index = 0; index < std::size (parameterCases); ++index)
    {
        const auto& c = parameterCases[index];
        SCOPED_TRACE (c.id);
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[(int) index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), c.id);
        EXPECT_EQ (parameter->getName (100), c.name);
        EXPECT_EQ (parameter->getLabel(), c.label);
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (parameter->range.start, c.start);
        EXPECT_EQ (parameter->range.end, c.end);
        EXPECT_EQ (parameter->range.interval, c.interval);
        EXPECT_EQ (parameter->range.skew, c.skew);
        EXPECT_FALSE (parameter->range.symmetricSkew);
        const juce::AudioProcessorParameter& asHostParameter = *parameter;
        // getDefaultValue returns a 0..1 value, so it is converted back to the plain range before
        // being compared with the table's hostDefault. It and getText are called through the
        // base-class reference.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (asHostParameter.getDefaultValue()), c.hostDefault);
        EXPECT_EQ (asHostParameter.getText (parameter->convertTo0to1 (c.shownValue), 0), c.shownText);
    }

    // "guisw" is listed in ParameterIDs but has no parameter in the tree, so the 53 ids exceed the
    // parameters by at least that one.
    EXPECT_EQ (processor.getValueTreeState().getParameter (ParameterIDs::guisw), nullptr);
    EXPECT_EQ (ParameterIDs::all.size(), 53);
}

// Each case pairs the raw value a mirror is built with against the plain value the parameter
// reports. For example, "release" keeps 2000 in its mirror while its parameter, limited to its
// range, reports 1900.
TEST_F (ProcessorTest, MirrorsHoldTheRawDefaultsUntilAChangeArrives)
{
    struct Case
    {
        const char* id;
        float mirror, parameter;
    };

    // These defaults lie outside their ranges: the parameter limits them, the mirror does not.
    const Case cases[] { { "attack", 0.0f, 0.25f }, { "release", 2000.0f, 1900.0f }, { "release2", 1.0f, 5.0f }, { "hcutstpslr", 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (ProcessorTestAccess::findMirror (processor, c.id)->load(), c.mirror);
        EXPECT_EQ (plainValue (c.id), c.parameter);
    }

    // Checked by address: the "onoff" and "patch" mirrors are the very atomics the processor reads
    // as its active state and preset index, not copies. The previous active state starts at 1.
    EXPECT_EQ (&ProcessorTestAccess::activeState (processor), ProcessorTestAccess::findMirror (processor, "onoff"));
    EXPECT_EQ (&ProcessorTestAccess::presetIndex (processor), ProcessorTestAccess::findMirror (processor, "patch"));
    EXPECT_EQ (ProcessorTestAccess::findMirror (processor, "guisw"), nullptr);
    EXPECT_EQ (ProcessorTestAccess::previousActiveState (processor).load(), 1.0f);
}

// Changes go through setValueNotifyingHost, so they reach the processor the way host automation
// would.
TEST_F (ProcessorTest, ParameterChangesReachTheMirrorsAndAreCounted)
{
    // "mix" counts once for the delivery and once more in its handler; "moutvol" only once.
    processor.getValueTreeState().getParameter ("mix")->setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (ProcessorTestAccess::mirror (processor, "mix").load(), 0.25f);
    EXPECT_EQ (ProcessorTestAccess::parameterChangeCount (processor).load(), 2);
    processor.getValueTreeState().getParameter ("moutvol")->setValueNotifyingHost (0.25f);
    EXPECT_EQ (ProcessorTestAccess::parameterChangeCount (processor).load(), 3);

    // The "hcut" mirror never exceeds the editor's chosen maximum.
    processor.setLpfMaximum (20000.0f);
    processor.getValueTreeState().getParameter ("hcut")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (ProcessorTestAccess::mirror (processor, "hcut").load(), 20000.0f);

    // "guisw" has no parameter but is still counted on each delivery; 300 deliveries on top of the
    // earlier 3 leave the count at 250, so the count stops there.
    for (int i = 0; i < 300; ++i)
        processor.parameterChanged ("guisw", 0.0f);

    EXPECT_EQ (ProcessorTestAccess::parameterChangeCount (processor).load(), 250);
}

// Per the rows, matching mono or stereo main buses are accepted with a disabled or 5.1 sidechain.
// Mismatched main input and output, or a 5.1 main pair, are refused.
TEST_F (ProcessorTest, BusLayouts)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set input, sidechain, output;
        bool supported;
    };

    const Case cases[] {
        { Set::mono(), Set::disabled(), Set::mono(), true },
        { Set::stereo(), Set::create5point1(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::stereo(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { c.input, c.sidechain };
        layout.outputBuses = { c.output };
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported) << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    // The sidechain is the second input bus, which ChainTestProcessor relies on when it builds its
    // layouts.
    ASSERT_EQ (processor.getBusCount (true), 2);
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "sidechain");
}

// Each framework wrapper type maps to a fixed short name, and LV2 maps to an empty string. A
// processor not created by a host wrapper reports "Undefined".
TEST_F (ProcessorTest, WrapperTypeNames)
{
    using A = juce::AudioProcessor;
    const std::pair<A::WrapperType, const char*> cases[] {
        { A::wrapperType_Undefined, "Undefined" },
        { A::wrapperType_VST, "VST" },
        { A::wrapperType_VST3, "VST3" },
        { A::wrapperType_AudioUnit, "AU" },
        { A::wrapperType_AudioUnitv3, "AUv3" },
        { A::wrapperType_AAX, "AAX" },
        { A::wrapperType_Standalone, "Standalone" },
        { A::wrapperType_Unity, "Unity" },
        { A::wrapperType_LV2, "" },
    };

    for (const auto& [type, name] : cases)
        EXPECT_EQ (ProcessorTestAccess::getWrapperTypeName (type), name);

    EXPECT_EQ (processor.getWrapperName(), "Undefined");
}

// The state carries a changed parameter, a PRESETNAME section and a child the processor does not
// know. A second processor on the same folders restores all three, and saving it again gives the
// same bytes, so restore drops nothing and save is deterministic.
TEST_F (ProcessorTest, StateRoundTripKeepsParametersSectionsAndUnknownChildren)
{
    processor.getValueTreeState().getParameter ("np1")->setValueNotifyingHost (0.3f);
    auto& state = processor.getValueTreeState().state;
    juce::ValueTree section ("PRESETNAME");
    section.setProperty ("id", "My Preset", nullptr).setProperty ("value", 0, nullptr);
    state.appendChild (section, nullptr);
    juce::ValueTree unknown ("SOMETHINGELSE");
    unknown.setProperty ("x", "kept", nullptr);
    state.appendChild (unknown, nullptr);

    const auto saved = saveState();
    const auto savedNp1 = plainValue ("np1");

    CorvaneAudioProcessor other { scratch.getProcessorFolders() };
    other.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (other.getValueTreeState().getRawParameterValue ("np1")->load(), savedNp1);
    EXPECT_EQ (ProcessorTestAccess::mirror (other, "np1").load(), savedNp1);
    EXPECT_EQ (other.getValueTreeState().state.getChildWithName ("PRESETNAME").getProperty ("id").toString(), "My Preset");
    EXPECT_EQ (other.getValueTreeState().state.getChildWithName ("SOMETHINGELSE").getProperty ("x").toString(), "kept");

    juce::MemoryBlock again;
    other.getStateInformation (again);
    EXPECT_EQ (again, saved);
}

// An undoable property change is recorded first, so the test can see that a restore clears the
// undo history as well as applying the upper-case "CORVANE" root.
TEST_F (ProcessorTest, RestoreAcceptsTheRootTagInAnyCaseAndClearsUndo)
{
    processor.getValueTreeState().undoManager->beginNewTransaction();
    processor.getValueTreeState().state.setProperty ("touched", 1, processor.getValueTreeState().undoManager);
    ASSERT_TRUE (processor.getValueTreeState().undoManager->canUndo());

    restoreText ("<?xml version=\"1.0\"?> <CORVANE><PARAM id=\"moutvol\" value=\"-6.0\"/></CORVANE>");

    EXPECT_EQ (plainValue ("moutvol"), -6.0f);
    EXPECT_FALSE (processor.getValueTreeState().undoManager->canUndo());
}

// A foreign root tag, a DOCTYPE with an entity, a header-only 8-byte block and a null pointer with
// size 0 must each leave the saved state bit-identical.
TEST_F (ProcessorTest, UnreadableOrForeignStatesChangeNothing)
{
    const auto before = saveState();

    restoreText ("<?xml version=\"1.0\"?> <OtherPlugin><PARAM id=\"moutvol\" value=\"-6.0\"/></OtherPlugin>");
    restoreText ("<!DOCTYPE Corvane [<!ENTITY x \"-6\">]><Corvane><PARAM id=\"moutvol\" value=\"&x;\"/></Corvane>");
    processor.setStateInformation (before.getData(), 8);
    processor.setStateInformation (nullptr, 0);

    EXPECT_EQ (saveState(), before);
}

// A "nan" keeps the value "moutvol" had before the restore, and an "inf" leaves "drive" at 0.
// "mix" in the same state still applies, so one bad value does not stop the rest. The mirrors stay
// finite too.
TEST_F (ProcessorTest, NonFiniteValuesLeaveTheirParameterAsItWas)
{
    processor.getValueTreeState().getParameter ("moutvol")->setValueNotifyingHost (0.25f);
    const auto moutvol = plainValue ("moutvol");

    restoreText ("<Corvane><PARAM id=\"moutvol\" value=\"nan\"/><PARAM id=\"drive\" value=\"inf\"/>"
                 "<PARAM id=\"mix\" value=\"0.5\"/></Corvane>");

    EXPECT_EQ (plainValue ("moutvol"), moutvol);
    EXPECT_EQ (plainValue ("drive"), 0.0f);
    EXPECT_EQ (plainValue ("mix"), 0.5f);
    EXPECT_TRUE (std::isfinite (ProcessorTestAccess::mirror (processor, "moutvol").load()));
    EXPECT_TRUE (std::isfinite (ProcessorTestAccess::mirror (processor, "drive").load()));
}

// A PRESETNAME child whose id is "mix" is kept as a section with its properties and is not read as
// a PARAM. A later change to "mix" followed by a save must not write into that section's value.
TEST_F (ProcessorTest, SectionNamedLikeAParameterDoesNotTakeItOver)
{
    restoreText ("<Corvane><PARAM id=\"mix\" value=\"0.25\"/><PRESETNAME id=\"mix\" value=\"0\"/></Corvane>");

    EXPECT_EQ (plainValue ("mix"), 0.25f);
    EXPECT_EQ (ProcessorTestAccess::mirror (processor, "mix").load(), 0.25f);

    const auto preset = processor.getValueTreeState().state.getChildWithName ("PRESETNAME");
    EXPECT_EQ (preset.getProperty ("id").toString(), "mix");
    EXPECT_EQ ((int) preset.getProperty ("value"), 0);

    processor.getValueTreeState().getParameter ("mix")->setValueNotifyingHost (0.75f);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ ((int) processor.getValueTreeState().state.getChildWithName ("PRESETNAME").getProperty ("value"), 0);
}
