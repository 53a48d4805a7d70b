/*
 * Tests a preset file manager that lists preset files in one folder, orders them with the default
 * preset first and then by name, rewrites each file's patch number and name, and loads a file's
 * raw bytes by list index. Most tests run in a fresh temporary folder from the PresetFolderTest
 * fixture, write binary state blocks built by makeBlock, and read the results back through textOf,
 * lengthFieldOf and countTrailingZeros. The start-up chain calls the manager in a fixed order:
 * find, move default to front, sort, renumber, then update names. The other tests cover files that
 * cannot be read, cannot be written, are oversized, are special files, or do not exist.
 */
#include "core/PresetFileManager.h"
#include "common/ScopedHome.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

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
const juce::String extension = ".CorvanePreset";

// The bytes of a block, for comparisons that may meet two empty blocks: the framework's own comparison
// hands memcmp their null pointers.
std::vector<char> bytesOf (const juce::MemoryBlock& block)
{
    // An empty block returns an empty vector before its data pointer is used, so two empty blocks
    // compare equal without passing null pointers to memcmp.
    const auto* data = static_cast<const char*> (block.getData());
    return block.isEmpty() ? std::vector<char>() : std::vector<char> (data, data + block.getSize());
}

// A binary state block built byte by byte: "VC2!", the length field, the text, then the tail.
juce::MemoryBlock makeBlock (const juce::String& text, juce::int64 lengthField, int numTrailingZeros = 1)
{
    juce::MemoryBlock block ("VC2!", 4);
    // Writes the low 32 bits of the length field in little-endian order; 0x80000010 becomes the
    // bytes 10 00 00 80. The field is taken as int64 so callers can pass any 32-bit value,
    // including ones with the top bit set.
    const juce::uint8 length[] = { (juce::uint8) (lengthField & 0xff),
                                   (juce::uint8) ((lengthField >> 8) & 0xff),
                                   (juce::uint8) ((lengthField >> 16) & 0xff),
                                   (juce::uint8) ((lengthField >> 24) & 0xff) };
    block.append (length, 4);
    block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // Each trailing zero is one byte copied from the terminator of an empty string literal.
    for (int i = 0; i < numTrailingZeros; ++i)
        block.append ("", 1);

    return block;
}

// Sets the length field to the exact UTF-8 size of the text. For a 150-byte text, the field is 150
// and the block is 4 + 4 + 150 + 1 = 159 bytes, so lengthFieldOf equals size minus 9.
juce::MemoryBlock makeBlock (const juce::String& text)
{
    return makeBlock (text, (juce::int64) text.getNumBytesAsUTF8());
}

// The root tag is a parameter so a test can build a document whose root the manager does not
// recognise.
juce::String makePresetText (const juce::String& patchValue, const juce::String& extraChildren = {}, const juce::String& rootTag = "Corvane")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootTag + "><PARAM id=\"lcut\" value=\"120.0\"/>"
           + "<PARAM id=\"patch\" value=\"" + patchValue + "\"/>" + extraChildren + "</" + rootTag + ">";
}

juce::uint32 lengthFieldOf (const juce::MemoryBlock& block)
{
    // Reads bytes 4 to 7, just after the four magic bytes, as a little-endian unsigned 32-bit
    // value; the block must hold at least eight bytes.
    return juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
}

int countTrailingZeros (const juce::MemoryBlock& block)
{
    int n = 0;

    // Walks backwards from the last byte and stops at the first non-zero byte. An empty block
    // starts at index -1 and returns 0.
    for (auto i = (int) block.getSize(); --i >= 0 && block[(size_t) i] == 0;)
        ++n;

    return n;
}

// The text up to its first zero byte, within the length field and the bytes present.
juce::String textOf (const juce::MemoryBlock& block)
{
    // Skips the four magic bytes and the four length bytes; the block must hold at least eight
    // bytes.
    const auto* text = static_cast<const char*> (block.getData()) + 8;
    // Reads no further than the length field or the bytes actually present, whichever is smaller.
    // A field of 0x7fffffff on a 200-byte block therefore reads 192 bytes.
    const auto available = std::min ((size_t) lengthFieldOf (block), block.getSize() - 8);
    // strnlen stops at the first zero byte, so padding or junk after a terminator is never
    // included in the text.
    return juce::String::fromUTF8 (text, (int) strnlen (text, available));
}

// Makes a file unwritable even for root: read-only mode, plus the immutable flag when that is not enough.
bool makeUnwritable (const juce::File& file)
{
    ::chmod (file.getFullPathName().toRawUTF8(), 0444);

    // chmod alone is enough for a normal user. Root passes access() even on mode 0444, which is
    // what leads to the immutable flag below.
    if (::access (file.getFullPathName().toRawUTF8(), W_OK) != 0)
        return true;

    // Setting FS_IMMUTABLE_FL needs privilege; if the open or either ioctl fails, the function
    // returns false and the caller skips the test.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);

    if (fd < 0)
        return false;

    int flags = 0;
    // The comma operator adds the immutable bit to the current flags and then writes them back,
    // but only when reading the flags succeeded.
    const bool ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0
                    && (flags |= FS_IMMUTABLE_FL, ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close (fd);
    return ok;
}

void makeWritable (const juce::File& file)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO, since teardown calls this on every child,
    // including the pipes some tests create.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);

    if (fd >= 0)
    {
        int flags = 0;

        // Clears only the immutable bit and leaves any other inode flags as they were.
        if (::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0)
        {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl (fd, FS_IOC_SETFLAGS, &flags);
        }

        ::close (fd);
    }

    ::chmod (file.getFullPathName().toRawUTF8(), 0644);
}

class PresetFolderTest : public ::testing::Test
{
protected:
    // Each test starts with an empty folder whose name comes from a fresh Uuid, so separate runs
    // do not share files.
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        // The immutable flag and read-only modes are lifted first so deleteRecursively can remove
        // everything a test left behind.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            makeWritable (f);

        folder.deleteRecursively();
    }

    juce::File writePreset (const juce::String& name, const juce::MemoryBlock& content)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (content.getData(), content.getSize());
        return file;
    }

    // The order matters. Renumbering uses each file's list position, so it must follow the two
    // ordering steps. The name update runs last, so the format it writes is the one left on disk.
    juce::Array<juce::File> runStartUpChain() const
    {
        auto files = manager.findPresetFiles ({});
        files = manager.moveDefaultToFront (files);
        files = manager.sortByName (files);
        files = manager.renumberPresets (files);
        manager.updatePresetNames (files);
        return files;
    }

    // Sorted so the comparison does not depend on directory listing order. The default sort is
    // case-sensitive, so "Default" sorts after "A", "b" and "c".
    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());

        names.sort (true);
        return names;
    }

    // Declared before manager, so it is initialised first; the manager's constructor receives an
    // already built folder.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-presets-test-" + juce::Uuid().toString());
    const PresetFileManager manager { folder };
};
} // namespace

//==============================================================================
TEST (PresetFileManager, DefaultFolderIsInTheUsersDocumentsFolder)
{
    const ScopedHomeFolder scoped ("corvane-presets-home");
    const auto& home = scoped.home;

    // No user-dirs.dirs: ~/Documents, whether it exists yet or not.
    EXPECT_EQ (PresetFileManager().getPresetFolder(), home.getChildFile ("Documents/Vandrell/Corvane/Presets"));
    // The manager's own extension constant must match the spelling these tests use.
    EXPECT_EQ (juce::String (PresetFileManager::presetFileExtension), ".CorvanePreset");

    // The desktop's own name for it, once that folder exists; $XDG_CONFIG_HOME does not move presets.
    ASSERT_TRUE (home.getChildFile ("Dokumente").createDirectory());
    ASSERT_TRUE (home.getChildFile (".config").createDirectory());
    // The file has a desktop entry beside the documents entry, so the lookup must choose the
    // documents key rather than the first line.
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    // XDG_CONFIG_HOME points at a folder that does not exist, yet the expected result still comes
    // from ~/.config/user-dirs.dirs.
    const ScopedEnvironmentVariable configHome ("XDG_CONFIG_HOME", home.getChildFile ("elsewhere").getFullPathName());
    EXPECT_EQ (PresetFileManager().getPresetFolder(), home.getChildFile ("Dokumente/Vandrell/Corvane/Presets"));

    // Listing never creates it.
    EXPECT_TRUE (PresetFileManager().findPresetFiles ({}).isEmpty());
    // Checks the first folder below Dokumente, so no part of the preset path was created by the
    // listing.
    EXPECT_FALSE (home.getChildFile ("Dokumente/Vandrell").exists());
}

TEST (PresetFileManager, MissingFolderGivesAnEmptyListAndEmptyData)
{
    // A folder path that is never created. Every step then works on an empty list, and loading
    // index 0 yields an empty block.
    const PresetFileManager manager (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-missing-" + juce::Uuid().toString()));
    const auto files = manager.findPresetFiles ({});

    EXPECT_TRUE (files.isEmpty());
    EXPECT_TRUE (manager.renumberPresets (files).isEmpty());
    EXPECT_TRUE (manager.updatePresetNames (files).isEmpty());
    EXPECT_EQ (manager.loadPresetData (files, 0).getSize(), 0u);
}

TEST_F (PresetFolderTest, EmptyFolderGivesAnEmptyList)
{
    EXPECT_TRUE (runStartUpChain().isEmpty());
    EXPECT_EQ (manager.loadPresetData ({}, 0).getSize(), 0u);
}

TEST_F (PresetFolderTest, ListsOnlyRegularPresetFilesDirectlyInTheFolder)
{
    const auto block = makeBlock (makePresetText ("0.0"));
    writePreset ("a" + extension, block);
    writePreset ("lower.corvanepreset", block); // the extension matches in any case on this platform
    writePreset ("other.txt", block);
    writePreset (".a_temp12ab" + extension, block); // a rewrite in progress in another instance
    folder.getChildFile ("folder" + extension).createDirectory();
    folder.getChildFile ("folder" + extension).getChildFile ("nested" + extension).replaceWithData (block.getData(), block.getSize());
    // A FIFO, a symbolic link, a directory and a nested file all carry the extension, but none of
    // them is a regular file directly in the folder.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe" + extension).getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (folder.getChildFile ("a" + extension).createSymbolicLink (folder.getChildFile ("link" + extension), false));

    auto names = namesOf (manager.findPresetFiles ({}));
    names.sort (true);
    EXPECT_EQ (names, juce::StringArray ("a" + extension, "lower.corvanepreset"));
}

TEST_F (PresetFolderTest, FindAppendsToTheGivenList)
{
    writePreset ("a" + extension, makeBlock (makePresetText ("0.0")));
    const juce::File existing ("/somewhere/else" + extension);
    // The file found on disk is appended after the entry already in the list, which is not checked
    // against the disk.
    const auto files = manager.findPresetFiles ({ existing });

    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0], existing);
    EXPECT_EQ (files[1].getFileName(), "a" + extension);
}

//==============================================================================
TEST (PresetFileManager, OrdersDefaultFirstThenByName)
{
    struct Case
    {
        std::vector<const char*> input, expected;
    };

    // Worked cases, where the default moves to index 0 and the rest sort by name. Without a
    // default, as in {z, y, x, w}, index 0 keeps z and only w, x, y are sorted. The cases show a
    // case-insensitive comparison by character: B1 comes before b10 before b2, and x before x.y
    // before x.z.
    const Case cases[] = {
        { { "b", "A", "Default", "c" }, { "Default", "A", "b", "c" } },
        { { "c", "b", "A", "Default" }, { "Default", "A", "b", "c" } },
        { { "x", "dEFAULT" }, { "dEFAULT", "x" } }, // default found in any letter case
        { { "b", "a" }, { "b", "a" } }, // two files: left as found
        { { "Default", "x.z", "x", "x.y" }, { "Default", "x", "x.y", "x.z" } }, // key stops before the extension's dot
        { { "Default", "a", "A" }, { "Default", "A", "a" } }, // equal keys are exchanged
        { { "z", "y", "x", "w" }, { "z", "w", "x", "y" } }, // without a default, index 0 stays
        { { "Default", "b10", "b2", "B1" }, { "Default", "B1", "b10", "b2" } }, // by character, not by number
        { {}, {} },
    };

    // Ordering works only on paths, so the folder does not need to exist.
    const PresetFileManager manager (juce::File ("/nonexistent/presets"));

    for (const auto& c : cases)
    {
        juce::Array<juce::File> files;

        for (auto* name : c.input)
            files.add (juce::File ("/nonexistent/presets").getChildFile (juce::String (name) + extension));

        juce::StringArray expected;

        for (auto* name : c.expected)
            expected.add (juce::String (name) + extension);

        EXPECT_EQ (namesOf (manager.sortByName (manager.moveDefaultToFront (files))), expected)
            << "input: " << namesOf (files).joinIntoString (",");
    }
}

TEST (PresetFileManager, DefaultMatchesOnlyTheWholeFileName)
{
    const PresetFileManager manager (juce::File ("/nonexistent"));
    const juce::Array<juce::File> files { juce::File ("/nonexistent/b" + extension),
                                          juce::File ("/nonexistent/MyDefault" + extension),
                                          juce::File ("/nonexistent/Default.other") };

    // "MyDefault" only contains the word, and "Default.other" has a different extension, so
    // neither moves and the list stays in its given order.
    EXPECT_EQ (namesOf (manager.moveDefaultToFront (files)), namesOf (files));
}

//==============================================================================
TEST_F (PresetFolderTest, StartUpChainRenumbersInListOrderAndNamesEveryPreset)
{
    // Every file starts with patch 9.0, so a correct value at each index can only come from the
    // renumbering.
    for (auto* name : { "b", "A", "Default", "c" })
        writePreset (juce::String (name) + extension, makeBlock (makePresetText ("9.0")));

    const auto files = runStartUpChain();
    ASSERT_EQ (namesOf (files), juce::StringArray ("Default" + extension, "A" + extension, "b" + extension, "c" + extension));

    for (int i = 0; i < files.size(); ++i)
    {
        const auto bytes = readAll (files[i]);
        const auto xml = juce::parseXML (textOf (bytes));
        ASSERT_NE (xml, nullptr);

        const auto* patch = xml->getChildByAttribute ("id", "patch");
        ASSERT_NE (patch, nullptr);
        // The patch value equals the file's final list position: Default 0, A 1, b 2, c 3.
        EXPECT_EQ (patch->getDoubleAttribute ("value"), (double) i);

        const auto* name = xml->getChildByName ("PRESETNAME");
        ASSERT_NE (name, nullptr);
        EXPECT_EQ (name->getStringAttribute ("id"), files[i].getFileNameWithoutExtension());
        EXPECT_FALSE (name->hasAttribute ("value"));
        // The name element must be the root's last child.
        EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1), name);
    }

    // The name update is the last writer: its tail is one zero byte, its length field the text length.
    const auto last = readAll (files[1]);
    EXPECT_EQ (countTrailingZeros (last), 1);
    // One zero byte plus the eight header bytes accounts for the 9.
    EXPECT_EQ (lengthFieldOf (last), last.getSize() - 9);

    EXPECT_EQ (filesInFolder(), juce::StringArray ("A" + extension, "b" + extension, "c" + extension, "Default" + extension));
}

TEST_F (PresetFolderTest, RenumberWritesTheFrameworkNumberFormAndEightZeroBytes)
{
    // Index 0 and 1 in this framework's form; index 1 is "1.0" as it always was. Readers parse both
    // forms of 0 (this framework's "0.0" and the older "0.000000000000000e+00").
    const auto first = writePreset ("a" + extension, makeBlock (makePresetText ("0.000000000000000e+00")));
    const auto second = writePreset ("b" + extension, makeBlock (makePresetText ("7")));

    manager.renumberPresets ({ first, second });

    // The second file's value "7" is replaced by its index in the form "1.0".
    for (const auto& [file, expectedValue] : { std::pair { first, juce::String ("0.0") }, std::pair { second, juce::String ("1.0") } })
    {
        const auto bytes = readAll (file);
        const auto text = textOf (bytes);

        EXPECT_EQ (countTrailingZeros (bytes), 8);
        // A text of N bytes gives a length field of N + 7 and a block of 8 + N + 8 bytes. The
        // field covers the text and seven of the eight trailing zeros.
        EXPECT_EQ (lengthFieldOf (bytes), (juce::uint32) text.getNumBytesAsUTF8() + 7);
        EXPECT_EQ (bytes.getSize(), 8 + text.getNumBytesAsUTF8() + 8);
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Corvane>"));
        // The rewritten document must be a single line with no carriage returns or line feeds.
        EXPECT_FALSE (text.containsAnyOf ("\r\n"));
        EXPECT_TRUE (text.contains ("<PARAM id=\"patch\" value=\"" + expectedValue + "\"/>")) << text;
    }

    // Both spellings of zero parse to the same double, so readers of either form agree.
    EXPECT_EQ (juce::String ("0.000000000000000e+00").getDoubleValue(), 0.0);
    EXPECT_EQ (juce::String ("0.0").getDoubleValue(), 0.0);
}

TEST_F (PresetFolderTest, RenumberMatchesTagsAndIdsIgnoringCaseAndSetsEveryPatchElement)
{
    const auto file = writePreset ("a" + extension,
                                   makeBlock ("<corvane><param id=\"PATCH\" value=\"5.0\"/><PARAM id=\"patch\" value=\"6.0\"/>"
                                              "<PARAM id=\"lcut\" value=\"5.0\"/></corvane>"));
    // The two empty File entries only pad the list, so the real file sits at index 2 and gets
    // "2.0".
    manager.renumberPresets ({ juce::File(), juce::File(), file });

    const auto xml = juce::parseXML (textOf (readAll (file)));
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 3);
    // The lowercase tag with the "PATCH" id and the ordinary PARAM element both count as patch
    // elements; lcut keeps 5.0.
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("value"), "2.0");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("value"), "2.0");
    EXPECT_EQ (xml->getChildElement (2)->getStringAttribute ("value"), "5.0");
}

TEST_F (PresetFolderTest, ForeignRootIsWrittenBackUnchangedButInTheWritersForm)
{
    const auto file = writePreset ("a" + extension, makeBlock (makePresetText ("3.0", "<PRESETNAME id=\"old\"/>", "Other")));

    // The root is not the expected tag, so the patch value stays 3.0, but the tail is still
    // rewritten with eight zero bytes.
    manager.renumberPresets ({ file });
    auto xml = juce::parseXML (textOf (readAll (file)));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "patch")->getStringAttribute ("value"), "3.0");
    EXPECT_EQ (countTrailingZeros (readAll (file)), 8);

    manager.updatePresetNames ({ file });
    xml = juce::parseXML (textOf (readAll (file)));
    ASSERT_NE (xml, nullptr);
    // The name update also leaves a foreign root's existing name alone, while switching the tail
    // to one zero byte.
    EXPECT_EQ (xml->getChildByName ("PRESETNAME")->getStringAttribute ("id"), "old");
    EXPECT_EQ (countTrailingZeros (readAll (file)), 1);
}

TEST_F (PresetFolderTest, UpdateNamesLeavesExactlyOnePresetNameAsTheLastChild)
{
    // The file's extension is lowercase, and the document holds two name elements in different
    // letter cases, with an unrelated EXTRA element between them.
    const auto file = writePreset ("My Mix.corvanepreset",
                                   makeBlock (makePresetText ("1.0", "<PRESETNAME id=\"old\" value=\"0\"/><EXTRA id=\"reddot\" value=\"1\"/><presetname id=\"older\"/>")));
    manager.updatePresetNames ({ file });

    const auto bytes = readAll (file);
    const auto xml = juce::parseXML (textOf (bytes));
    ASSERT_NE (xml, nullptr);

    int numNames = 0;

    for (auto* child : xml->getChildIterator())
        numNames += child->getTagName().equalsIgnoreCase ("PRESETNAME") ? 1 : 0;

    EXPECT_EQ (numNames, 1);
    // Four children remain: lcut, patch, EXTRA and the new name. Both old name elements are
    // removed, including the lowercase one.
    EXPECT_EQ (xml->getNumChildElements(), 4);
    const auto* last = xml->getChildElement (3);
    EXPECT_EQ (last->getTagName(), "PRESETNAME");
    EXPECT_EQ (last->getStringAttribute ("id"), "My Mix");
    EXPECT_NE (xml->getChildByName ("EXTRA"), nullptr);
    EXPECT_EQ (lengthFieldOf (bytes), bytes.getSize() - 9);
    EXPECT_EQ (countTrailingZeros (bytes), 1);
}

TEST_F (PresetFolderTest, UpdateNamesGivesAnEmptyNameWhenTheFileNameIsOnlyTheExtension)
{
    const auto file = writePreset (extension, makeBlock (makePresetText ("1.0")));
    manager.updatePresetNames ({ file });

    const auto xml = juce::parseXML (textOf (readAll (file)));
    ASSERT_NE (xml, nullptr);
    // The "missing" default separates an id attribute that is present but empty from one that is
    // absent.
    EXPECT_EQ (xml->getChildByName ("PRESETNAME")->getStringAttribute ("id", "missing"), "");
}

//==============================================================================
// Blocks that still read by the reading rule are rewritten; anything else keeps its bytes.
TEST_F (PresetFolderTest, OddButReadableBlocksAreRewritten)
{
    const auto text = makePresetText ("5.0");

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
    };

    // The length field is N + 6: it covers the text, the one zero from makeBlock, and the five
    // junk bytes appended next. The zero ends the text inside the field.
    auto withGarbageAfterText = makeBlock (text, (juce::int64) text.getNumBytesAsUTF8() + 6);
    withGarbageAfterText.append ("junk!", 5);

    const Case cases[] = {
        { "length field larger than the file", makeBlock (text, 0x7fffffff) },
        { "text ended by a zero within the length", withGarbageAfterText },
        { "tail of eight zero bytes", makeBlock (text, (juce::int64) text.getNumBytesAsUTF8() + 7, 8) },
    };

    for (const auto& c : cases)
    {
        const auto file = writePreset ("a" + extension, c.content);
        // The padding entry puts the file at index 1, so a rewrite shows up as patch "1.0".
        manager.renumberPresets ({ juce::File(), file });

        const auto bytes = readAll (file);
        const auto xml = juce::parseXML (textOf (bytes));
        ASSERT_NE (xml, nullptr) << c.what;
        EXPECT_EQ (xml->getChildByAttribute ("id", "patch")->getStringAttribute ("value"), "1.0") << c.what;
        // After the rewrite the block has the one-zero tail, whatever form it had before.
        EXPECT_EQ (lengthFieldOf (bytes), bytes.getSize() - 9) << c.what;
    }
}

TEST_F (PresetFolderTest, UnreadableFilesKeepTheirBytesThroughBothRewriters)
{
    const auto valid = makeBlock (makePresetText ("5.0"));

    auto truncated = valid;
    truncated.setSize (valid.getSize() / 2);

    auto badMagic = valid;
    // Changes the fourth magic byte, which turns "VC2!" into "VC2?".
    static_cast<char*> (badMagic.getData())[3] = '?';

    juce::MemoryBlock foreign;
    // A fixed seed makes the 500 random letters the same on every run.
    juce::Random random (1234);

    for (int i = 0; i < 500; ++i)
        foreign.append (juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (26))).toRawUTF8(), 1);

    // Far above the cap: a well-formed state whose comment pads it beyond a mebibyte.
    const auto oversized = makeBlock (makePresetText ("5.0", "<!--" + juce::String::repeatedString ("x", (int) PresetFileManager::maxPresetFileSize) + "-->"));

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        // Whether loadPresetData should return the file's bytes. Only the oversized file is
        // refused; unparseable files are still returned unchanged.
        bool loadable;
    };

    const Case cases[] = {
        { "foreign bytes", foreign, true },
        { "truncated block", truncated, true },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8), true },
        { "other magic", badMagic, true },
        { "length field 0", makeBlock (makePresetText ("5.0"), 0), true },
        { "length field with the top bit set", makeBlock (makePresetText ("5.0"), 0x80000010), true },
        { "text that does not parse", makeBlock ("<Corvane><PARAM id=\"patch\" value=\"1\"></Corvane>"), true },
        { "document type declaration", makeBlock ("<?xml version=\"1.0\"?><!DOCTYPE Corvane [<!ENTITY a \"b\">]><Corvane><PARAM id=\"patch\" value=\"1\"/></Corvane>"), true },
        { "larger than the cap", oversized, false },
    };

    for (const auto& c : cases)
    {
        const auto file = writePreset ("a" + extension, c.content);
        const juce::Array<juce::File> files { file };

        // Both rewriters run on each case and must leave the bytes untouched.
        manager.updatePresetNames (manager.renumberPresets (files));
        EXPECT_EQ (bytesOf (readAll (file)), bytesOf (c.content)) << c.what;
        EXPECT_EQ (bytesOf (manager.loadPresetData (files, 0)), bytesOf (c.loadable ? c.content : juce::MemoryBlock())) << c.what;
    }

    // After all cases, the folder holds only the test file, with no temporary files left behind.
    EXPECT_EQ (filesInFolder(), juce::StringArray ("a" + extension));
}

TEST_F (PresetFolderTest, EmptyFileStaysEmpty)
{
    const auto file = folder.getChildFile ("a" + extension);
    ASSERT_TRUE (file.create());

    manager.updatePresetNames (manager.renumberPresets ({ file }));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
    // An empty file loads as an empty block.
    EXPECT_EQ (manager.loadPresetData ({ file }, 0).getSize(), 0u);
}

TEST_F (PresetFolderTest, UnwritableFileKeepsItsContentAndTheOthersAreStillRewritten)
{
    const auto original = makeBlock (makePresetText ("5.0"));
    const auto locked = writePreset ("a" + extension, original);
    const auto open = writePreset ("b" + extension, original);

    // Skipped when neither the read-only mode nor the immutable flag can be applied, for example
    // root without the needed capability.
    if (! makeUnwritable (locked))
        GTEST_SKIP() << "cannot make a file unwritable here";

    manager.updatePresetNames (manager.renumberPresets ({ locked, open }));

    // The locked file keeps its original bytes, and the open file after it in the list is still
    // renumbered to 1.0 and named.
    EXPECT_EQ (readAll (locked), original);
    const auto xml = juce::parseXML (textOf (readAll (open)));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "patch")->getStringAttribute ("value"), "1.0");
    EXPECT_EQ (xml->getChildByName ("PRESETNAME")->getStringAttribute ("id"), "b");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("a" + extension, "b" + extension));
}

TEST_F (PresetFolderTest, RewritersDoNotBringBackAFileThatVanished)
{
    const auto file = folder.getChildFile ("gone" + extension);
    // Neither rewriter may create a file at a path that does not exist.
    manager.updatePresetNames (manager.renumberPresets ({ file }));
    EXPECT_TRUE (filesInFolder().isEmpty());
}

//==============================================================================
TEST_F (PresetFolderTest, LoadReturnsTheWholeFileForIndicesInsideTheList)
{
    // A length field of 17 with eight zeros makes a block that does not read as the full text.
    // Loading still returns exactly the bytes on disk.
    const auto a = makeBlock (makePresetText ("0.0"), 17, 8);
    const auto b = makeBlock (makePresetText ("1.0"));
    const juce::Array<juce::File> files { writePreset ("a" + extension, a), writePreset ("b" + extension, b) };

    EXPECT_EQ (manager.loadPresetData (files, 0), a);
    EXPECT_EQ (manager.loadPresetData (files, 1), b);

    // Negative indices, indices past the end, and both int extremes all give an empty block.
    for (int index : { -1, 2, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        EXPECT_EQ (manager.loadPresetData (files, index).getSize(), 0u) << index;
}

TEST_F (PresetFolderTest, LoadRefusesPipesLinksAndFoldersWithoutBlocking)
{
    const auto target = writePreset ("target" + extension, makeBlock (makePresetText ("0.0")));
    const auto pipe = folder.getChildFile ("pipe" + extension);
    const auto link = folder.getChildFile ("link" + extension);
    const auto subfolder = folder.getChildFile ("folder" + extension);
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (target.createSymbolicLink (link, false));
    ASSERT_TRUE (subfolder.createDirectory());

    // A FIFO, a symbolic link, a directory and a missing file. Loading each must return empty
    // without blocking on the pipe.
    const juce::Array<juce::File> files { pipe, link, subfolder, folder.getChildFile ("missing" + extension) };

    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ (manager.loadPresetData (files, i).getSize(), 0u) << files[i].getFileName();

    manager.updatePresetNames (manager.renumberPresets (files));
    EXPECT_TRUE (link.isSymbolicLink());
    // The rewriters must not replace the link with a regular file or change its target.
    EXPECT_EQ (readAll (target), makeBlock (makePresetText ("0.0")));
}

TEST (PresetFileManager, ParseStateBlockFollowsTheReadingRule)
{
    const PresetFileManager manager (juce::File ("/nonexistent"));
    const auto valid = makeBlock (makePresetText ("0.0"));

    const auto root = manager.parseStateBlock (valid.getData(), valid.getSize());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Corvane");

    // The length field of 10 is exactly the size of "<Corvane/>", so the trailing text is outside
    // the field and is never parsed.
    const auto cut = makeBlock ("<Corvane/>trailing text", 10);
    EXPECT_NE (manager.parseStateBlock (cut.getData(), cut.getSize()), nullptr);

    // Null data, a block shorter than the magic, and a header with no text all yield nullptr.
    EXPECT_EQ (manager.parseStateBlock (nullptr, 0), nullptr);
    EXPECT_EQ (manager.parseStateBlock (valid.getData(), 3), nullptr);
    EXPECT_EQ (manager.parseStateBlock (valid.getData(), 8), nullptr);

    const auto doctype = makeBlock ("<!DOCTYPE x><Corvane/>");
    // A document type declaration is refused even in a minimal document.
    EXPECT_EQ (manager.parseStateBlock (doctype.getData(), doctype.getSize()), nullptr);
}
