/*
 * Checks what a freshly constructed CorvaneAudioProcessor does with the preset and settings
 * folders it is given: the order it puts preset files in, how it rewrites each file's patch number
 * and name element, which preset it loads and which files it leaves untouched. Each test writes
 * raw state blocks into a ScratchFolder through writePreset and then calls createProcessor,
 * because all the checked work happens during construction. Results are read back through
 * ProcessorTestAccess and through parseBlock, which reads files without the processor's own
 * reader. expectDefaults and expectBothSlotsHoldTheLiveState hold the post-startup rules several
 * tests share: parameters at their host defaults, and both A/B slots equal to the live state with
 * slot A active.
 */
#include "ProcessorTestAccess.h"
#include "ScratchFolder.h"
#include "common/ParameterCases.h"
#include "common/TestSignals.h"
#include "core/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace juce
{
// Readable failure messages for lists of file names.
static void PrintTo (const StringArray& names, std::ostream* out)
{
    *out << "{" << names.joinIntoString (", ") << "}";
}
} // namespace juce

namespace
{
// A binary state block built byte by byte: "VC2!", the text length, the text, one zero byte.
juce::MemoryBlock makeBlock (const juce::String& text)
{
    // For a 10-byte text the block is 4 magic bytes, a 4-byte length of 10, the 10 text bytes and
    // one zero, 19 bytes in all; the length never counts the closing zero.
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    // MemoryOutputStream::writeInt writes the length little-endian.
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// A patch parameter of 7.0 is always appended as the last child, so the tests can see startup
// replace it with the file's index.
juce::MemoryBlock makePreset (const juce::String& params, const juce::String& rootTag = "Corvane")
{
    return makeBlock ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootTag + ">" + params
                      + "<PARAM id=\"patch\" value=\"7.0\"/></" + rootTag + ">");
}

juce::String param (const char* id, const juce::String& value)
{
    return "<PARAM id=\"" + juce::String (id) + "\" value=\"" + value + "\"/>";
}

// The root element of a block, read without the plug-in's own reader: text from offset 8 to the first zero.
std::unique_ptr<juce::XmlElement> parseBlock (const juce::MemoryBlock& block)
{
    // Fewer than 9 bytes cannot hold the 8-byte header plus even the closing zero.
    if (block.getSize() < 9)
        return nullptr;

    const auto* text = static_cast<const char*> (block.getData()) + 8;
    // strnlen is bounded by the bytes after the header, so a block with no zero byte is read to
    // its end and not past it.
    return juce::parseXML (juce::String::fromUTF8 (text, (int) strnlen (text, block.getSize() - 8)));
}

class StartupPresetLoadTest : public ::testing::Test
{
protected:
    // Creates the folder if needed and replaces any file of the same name, so a loop can rewrite
    // the same presets on each case.
    juce::File writePreset (const juce::String& name, const juce::MemoryBlock& content) const
    {
        const auto folder = scratch.getProcessorFolders().presetFolder;
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".CorvanePreset");
        file.replaceWithData (content.getData(), content.getSize());
        return file;
    }

    // Startup ordering, renumbering and loading all happen in this constructor, so every preset
    // file must be written before it is called.
    std::unique_ptr<CorvaneAudioProcessor> createProcessor() const
    {
        return std::make_unique<CorvaneAudioProcessor> (scratch.getProcessorFolders());
    }

    static float plainValue (CorvaneAudioProcessor& processor, const char* id)
    {
        // getRawParameterValue gives the parameter's plain value in its own units, not the
        // normalised 0..1 value.
        return processor.getValueTreeState().getRawParameterValue (id)->load();
    }

    static juce::MemoryBlock currentState (CorvaneAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    static void expectDefaults (CorvaneAudioProcessor& processor)
    {
        for (const auto& c : parameterCases)
            EXPECT_FLOAT_EQ (plainValue (processor, c.id), c.hostDefault) << c.id;
    }

    static void expectBothSlotsHoldTheLiveState (CorvaneAudioProcessor& processor)
    {
        // The state is captured once, and both slots must equal it byte for byte.
        const auto live = currentState (processor);
        EXPECT_EQ (ProcessorTestAccess::abSlotA (processor), live);
        EXPECT_EQ (ProcessorTestAccess::abSlotB (processor), live);
        EXPECT_TRUE (processor.isAbSlotAActive());
    }

    // Supplies both the preset folder and the settings folder, so files written earlier in a test
    // are seen by every processor that test creates.
    ScratchFolder scratch;
};
} // namespace

// Written as b, A, Default, c and expected as Default, A, b, c: Default moves to the front and the
// rest are sorted with capital A ahead of lower-case b.
TEST_F (StartupPresetLoadTest, OrdersRenumbersAndRenamesThePresetsThenLoadsDefault)
{
    // Written in an order that is neither the sorted one nor "Default" first.
    writePreset ("b", makePreset (param ("moutvol", "6.0") + param ("mix", "0.25")));
    writePreset ("A", makePreset (param ("moutvol", "3.0") + param ("mix", "0.75")));
    writePreset ("Default", makePreset (param ("moutvol", "-6.0") + param ("mix", "0.5") + param ("x2", "1.0")));
    writePreset ("c", makePreset (param ("moutvol", "9.0")));

    const auto processor = createProcessor();

    EXPECT_EQ (namesOf (ProcessorTestAccess::presetFiles (*processor)),
               juce::StringArray ("Default.CorvanePreset", "A.CorvanePreset", "b.CorvanePreset", "c.CorvanePreset"));

    // Index i must be both the file's position in the list and its rewritten patch value, and a
    // PRESETNAME element holding the file's name must now be the last child.
    for (int i = 0; i < ProcessorTestAccess::presetFiles (*processor).size(); ++i)
    {
        const auto& file = ProcessorTestAccess::presetFiles (*processor).getReference (i);
        SCOPED_TRACE (file.getFileName());
        const auto xml = parseBlock (readAll (file));
        ASSERT_NE (xml, nullptr);

        const auto* patch = xml->getChildByAttribute ("id", "patch");
        ASSERT_NE (patch, nullptr);
        EXPECT_EQ (patch->getDoubleAttribute ("value", -1.0), (double) i);

        const auto* last = xml->getChildElement (xml->getNumChildElements() - 1);
        ASSERT_NE (last, nullptr);
        EXPECT_EQ (last->getTagName(), "PRESETNAME");
        EXPECT_EQ (last->getStringAttribute ("id"), file.getFileNameWithoutExtension());
    }

    // The "Default" file's values are live, in the parameters and in their mirrors.
    EXPECT_FLOAT_EQ (plainValue (*processor, "moutvol"), -6.0f);
    EXPECT_FLOAT_EQ (plainValue (*processor, "mix"), 0.5f);
    EXPECT_FLOAT_EQ (plainValue (*processor, "x2"), 1.0f);
    // patch reads 0 because Default sits at index 0 after reordering, not the 7.0 that makePreset
    // wrote.
    EXPECT_FLOAT_EQ (plainValue (*processor, "patch"), 0.0f);
    EXPECT_FLOAT_EQ (ProcessorTestAccess::mirror (*processor, "moutvol").load(), -6.0f);
    EXPECT_FLOAT_EQ (ProcessorTestAccess::mirror (*processor, "x2").load(), 1.0f);
    // The loaded preset's name element is also carried into the live state tree.
    EXPECT_EQ (processor->getValueTreeState().state.getChildWithName ("PRESETNAME").getProperty ("id").toString(), "Default");

    expectBothSlotsHoldTheLiveState (*processor);
}

TEST_F (StartupPresetLoadTest, WithoutDefaultTheFirstListedFileIsLoadedAndTheRestSorted)
{
    // Without a "Default" file nothing moves to the front: index 0 is whichever file the folder
    // listing gives first, and only the files after it are sorted.
    const std::pair<const char*, float> presets[] { { "zeta", 9.0f }, { "Alpha", -3.0f }, { "mid", 3.0f } };

    // The value is formatted with one decimal place, so 9.0f is written as "9.0".
    for (const auto& [name, moutvol] : presets)
        writePreset (name, makePreset (param ("moutvol", juce::String (moutvol, 1))));

    const auto processor = createProcessor();
    const auto names = namesOf (ProcessorTestAccess::presetFiles (*processor));
    ASSERT_EQ (names.size(), 3);

    // Only names[1] onward are checked for sort order; names[0] is free to be any of the three.
    auto rest = names;
    rest.remove (0);
    auto sortedRest = rest;
    sortedRest.sortNatural();
    EXPECT_EQ (rest, sortedRest);

    // The extension is stripped so the first listed name can be matched to a written preset, and
    // that preset's moutvol must be the one now live.
    const auto first = names[0].upToFirstOccurrenceOf (".", false, false);
    const auto* loaded = std::find_if (std::begin (presets), std::end (presets), [&] (const auto& p)
                                       { return first == p.first; });
    ASSERT_NE (loaded, std::end (presets));
    EXPECT_FLOAT_EQ (plainValue (*processor, "moutvol"), loaded->second);
    EXPECT_FLOAT_EQ (plainValue (*processor, "patch"), 0.0f);
}

TEST_F (StartupPresetLoadTest, WithoutPresetsTheDefaultsStayAndBothSlotsMatch)
{
    struct Case
    {
        const char* name;
        bool createFolder;
    };

    const Case cases[] { { "missing folder", false }, { "empty folder", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto presetFolder = scratch.getProcessorFolders().presetFolder;
        // The scratch folder outlives each loop pass, so each case first removes the preset folder
        // and the empty-folder case then recreates it.
        presetFolder.deleteRecursively();

        if (c.createFolder)
            ASSERT_TRUE (presetFolder.createDirectory());

        const auto processor = createProcessor();

        EXPECT_TRUE (ProcessorTestAccess::presetFiles (*processor).isEmpty());
        // Startup neither creates a missing preset folder nor removes an empty one.
        EXPECT_EQ (presetFolder.isDirectory(), c.createFolder);
        expectDefaults (*processor);
        // More than 9 bytes means the slots hold a real state beyond the header and closing zero,
        // even with no preset loaded.
        EXPECT_GT (ProcessorTestAccess::abSlotA (*processor).getSize(), 9u);
        expectBothSlotsHoldTheLiveState (*processor);
    }
}

TEST_F (StartupPresetLoadTest, TheSettingsFileIsReadOrCreatedInTheSettingsFolder)
{
    const auto processor = createProcessor();

    ASSERT_NE (ProcessorTestAccess::settingsFile (*processor), nullptr);
    EXPECT_TRUE (scratch.getProcessorFolders().settingsFolder.getChildFile (".config").existsAsFile());
    // -99 is what the settings report for both window dimensions before any size has been saved.
    EXPECT_EQ (processor->getSettings().getWindowWidth(), -99);
    EXPECT_EQ (processor->getSettings().getWindowHeight(), -99);

    // The second processor is built on the same scratch folders, so the saved size must reach it
    // through the .config file.
    processor->getSettings().saveWindowSize (1000, 700);
    const auto next = createProcessor();
    EXPECT_EQ (next->getSettings().getWindowWidth(), 1000);
    EXPECT_EQ (next->getSettings().getWindowHeight(), 700);
}

TEST_F (StartupPresetLoadTest, NonFiniteValuesInTheDefaultPresetLeaveThoseParametersAtTheirDefaults)
{
    // nan, -inf and 1e999 (which overflows to infinity when parsed) are all non-finite, while mix
    // is finite and must still load.
    writePreset ("Default", makePreset (param ("lcut", "nan") + param ("hcut", "-inf") + param ("moutvol", "1e999") + param ("mix", "0.5")));

    const auto processor = createProcessor();

    EXPECT_FLOAT_EQ (plainValue (*processor, "lcut"), 20.0f);
    EXPECT_FLOAT_EQ (plainValue (*processor, "hcut"), 20000.0f);
    EXPECT_FLOAT_EQ (plainValue (*processor, "moutvol"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (*processor, "mix"), 0.5f);

    // Each non-finite value is skipped on its own: the finite mix still loads, and the mirrors of
    // the skipped parameters stay finite.
    for (const auto* id : { "lcut", "hcut", "moutvol" })
        EXPECT_TRUE (std::isfinite (ProcessorTestAccess::findMirror (*processor, id)->load())) << id;

    expectBothSlotsHoldTheLiveState (*processor);
}

TEST_F (StartupPresetLoadTest, ADefaultPresetThatIsNotAStateIsIgnoredAndKept)
{
    const auto valid = makePreset (param ("moutvol", "-6.0"));

    // Only the first 40 bytes are kept, so both the XML text and its closing zero are cut off.
    juce::MemoryBlock truncated (valid.getData(), 40);

    juce::MemoryBlock oversized (valid);
    // The valid block is zero-padded to one byte more than PresetFileManager::maxPresetFileSize.
    oversized.setSize ((size_t) PresetFileManager::maxPresetFileSize + 1, true);

    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        bool keptByteForByte;
    };

    const Case cases[] {
        { "other bytes", juce::MemoryBlock ("not a preset at all", 19), true },
        { "truncated block", truncated, true },
        { "document type declaration", makeBlock ("<!DOCTYPE Corvane [<!ENTITY x \"-6\">]><Corvane><PARAM id=\"moutvol\" value=\"&x;\"/></Corvane>"), true },
        { "larger than any preset", oversized, true },
        // A readable block of another plug-in is rewritten with its own element, but never loaded.
        { "other root tag", makePreset (param ("moutvol", "-6.0"), "OtherPlugin"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both files are rewritten on each pass, so every case starts from the same two-file
        // folder.
        const auto defaultFile = writePreset ("Default", c.content);
        const auto other = writePreset ("A", makePreset (param ("moutvol", "3.0")));

        const auto processor = createProcessor();

        // A Default file that cannot be loaded still takes index 0 and stays in the list.
        ASSERT_EQ (namesOf (ProcessorTestAccess::presetFiles (*processor)), juce::StringArray ("Default.CorvanePreset", "A.CorvanePreset"));
        expectDefaults (*processor);
        expectBothSlotsHoldTheLiveState (*processor);

        // Unreadable files must be left exactly as written; the other-plugin block is readable, so
        // it is rewritten but keeps its root tag and its moutvol value.
        if (c.keptByteForByte)
        {
            EXPECT_EQ (readAll (defaultFile), c.content);
        }
        else
        {
            const auto xml = parseBlock (readAll (defaultFile));
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getTagName(), "OtherPlugin");
            EXPECT_EQ (xml->getChildByAttribute ("id", "moutvol")->getStringAttribute ("value"), "-6.0");
        }

        // The presets after it still get their number.
        const auto otherXml = parseBlock (readAll (other));
        ASSERT_NE (otherXml, nullptr);
        EXPECT_EQ (otherXml->getChildByAttribute ("id", "patch")->getDoubleAttribute ("value"), 1.0);
    }
}
