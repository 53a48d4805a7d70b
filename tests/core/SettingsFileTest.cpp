/*
 * Checks the settings file that keeps the editor window's width and height. That file holds a JSON
 * text, serialised as a single text value, padded and enciphered with a key built from the
 * machine, inside a folder chosen by the XDG base directory rules. The helpers build the expected
 * bytes on their own, from makePlainContent through encipher with makeMachineCipher, so tests can
 * compare the file byte for byte. The fixture gives each test a fresh temporary root, removed in
 * TearDown, and writeSettings plants any content to see how the reader copes. In these tests -99
 * stands for a first start, 0 for an unreadable file, and a saved size reaches only objects built
 * later.
 */
#include "core/SettingsFile.h"
#include "common/ScopedHome.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_product_unlocking/juce_product_unlocking.h>

#include <sys/stat.h>

#include <vector>

namespace
{
// The bytes of a block, for comparisons that may meet two empty blocks: the framework's own comparison
// hands memcmp their null pointers.
std::vector<char> bytesOf (const juce::MemoryBlock& block)
{
    // The emptiness check comes first, so an empty block never has its data pointer turned into a
    // range.
    const auto* data = static_cast<const char*> (block.getData());
    return block.isEmpty() ? std::vector<char>() : std::vector<char> (data, data + block.getSize());
}

// The machine key as the settings file has always used it: first machine id, a space, the CPU model.
juce::BlowFish makeMachineCipher()
{
    // Index 0 expects at least one machine id. The deprecation warning for the id look-up is
    // silenced for this line only.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    const auto key = juce::OnlineUnlockStatus::MachineIDUtilities::getLocalMachineIDs()[0] + " " + juce::SystemStats::getCpuModel();
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    return juce::BlowFish (key.toRawUTF8(), (int) key.getNumBytesAsUTF8());
}

// The serialised text value, laid out by hand: size of the count, the count (text bytes + 2)
// in as few little-endian bytes as it needs, marker 5, the text, a zero byte.
juce::MemoryBlock makePlainContent (const juce::String& text)
{
    // The 2 covers the marker byte and the closing zero byte. For "{}" the count is 4, one count
    // byte is needed, and the result is the 6 bytes 1, 4, 5, '{', '}', 0.
    auto count = (juce::uint32) text.getNumBytesAsUTF8() + 2;
    juce::uint8 countBytes[4];
    juce::uint8 numCountBytes = 0;

    // Emits the low byte first and stops once nothing is left. A count of 300 gives two bytes, 44
    // then 1. An empty text gives a count of 2 and one byte.
    for (; count > 0; count >>= 8)
        countBytes[numCountBytes++] = (juce::uint8) (count & 0xff);

    // The first byte is the number of count bytes that follow.
    juce::MemoryBlock plain (&numCountBytes, 1);
    plain.append (countBytes, numCountBytes);
    plain.append ("\x05", 1);
    plain.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    plain.append ("", 1);
    return plain;
}

// PKCS#5 padding, then each 8-byte block enciphered on its own.
juce::MemoryBlock encipher (juce::MemoryBlock plain, const juce::BlowFish& cipher)
{
    // Padding is always 1 to 8 bytes, each holding that count. A size of 61 gains three bytes of
    // 3, while a size already a multiple of 8, such as 64, gains a whole block of eight 8s.
    const auto padding = (juce::uint8) (8 - plain.getSize() % 8);

    for (int i = 0; i < padding; ++i)
        plain.append (&padding, 1);

    // The bytes are read as 32-bit words in native order. Each pair of words is one 8-byte block,
    // enciphered with no chaining, so equal plain blocks give equal output.
    auto* words = static_cast<juce::uint32*> (plain.getData());

    for (size_t i = 0; i < plain.getSize() / 4; i += 2)
        cipher.encrypt (words[i], words[i + 1]);

    return plain;
}

// The layout the file is expected to hold: CRLF line ends, two-space indent, and both sizes as
// quoted texts.
juce::String multiLineSettingsText (const juce::String& width, const juce::String& height)
{
    return "{\r\n  \"windowWidth\": \"" + width + "\",\r\n  \"windowHeight\": \"" + height + "\"\r\n}";
}

class SettingsFolderTest : public ::testing::Test
{
protected:
    // Removes everything a test planted or the object wrote, including a FIFO or a replaced
    // folder.
    void TearDown() override
    {
        root.deleteRecursively();
    }

    // The file is deleted and created anew before the content is appended, so nothing from an
    // earlier case remains in front of the new bytes.
    void writeSettings (const juce::MemoryBlock& content)
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (settingsFile.deleteFile() && settingsFile.create());
        ASSERT_TRUE (settingsFile.appendData (content.getData(), content.getSize()));
    }

    // The random suffix keeps runs that overlap from sharing a folder.
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-settings-test-" + juce::Uuid().toString());
    const juce::File folder = root.getChildFile ("Vandrell").getChildFile ("CorvaneSystem");
    // The same path that the default rules put under the config home.
    const juce::File settingsFile = folder.getChildFile (".config");
    const juce::BlowFish machineCipher = makeMachineCipher();
};
} // namespace

TEST (SettingsFile, DefaultFileFollowsTheBaseDirectoryRules)
{
    const ScopedHomeFolder scoped ("corvane-settings-home");
    const auto& home = scoped.home;
    // A path with a space, to show it is taken whole.
    const auto absolute = home.getChildFile ("config home").getFullPathName();

    // XDG_CONFIG_HOME (none: unset) and the folder the settings file belongs in, under HOME.
    const std::pair<std::optional<juce::String>, const char*> cases[] {
        { std::nullopt, ".config" },
        { absolute, "config home" },
        { absolute + "/", "config home" },
        { juce::String ("relative/config"), ".config" },
        { juce::String ("~/config"), ".config" },
        { juce::String(), ".config" },
    };

    // Absolute values, with or without a trailing slash, are used. Relative, "~"-prefixed and
    // empty values are ignored, just like unset, and HOME/.config is used.
    for (const auto& [configHome, expectedFolder] : cases)
    {
        SCOPED_TRACE (configHome.value_or ("(unset)"));
        const ScopedEnvironmentVariable variable ("XDG_CONFIG_HOME", configHome);
        const auto expected = home.getChildFile (expectedFolder).getChildFile ("Vandrell/CorvaneSystem/.config");

        EXPECT_EQ (SettingsFile::getDefaultSettingsFolder().getChildFile (".config"), expected);

        // A new object writes the file there, creating the folders on the way.
        const SettingsFile config;
        // Building the object is enough to create the folders and the file. It then answers the
        // -99 of a first start.
        EXPECT_EQ (config.getSettingsFile(), expected);
        EXPECT_TRUE (expected.existsAsFile());
        EXPECT_EQ (config.getWindowWidth(), -99);
        // Removed between cases so the next object creates the file rather than reading this one.
        ASSERT_TRUE (home.getChildFile (expectedFolder).deleteRecursively());
    }

    // The relative value never led to a folder under the working directory.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("relative").exists());
}

TEST_F (SettingsFolderTest, FirstStartWritesTheDefaultFileAndAnswersMinus99)
{
    const SettingsFile config (folder);

    EXPECT_EQ (config.getSettingsFile(), settingsFile);
    EXPECT_EQ (config.getWindowWidth(), -99);
    EXPECT_EQ (config.getWindowHeight(), -99);
    ASSERT_TRUE (settingsFile.existsAsFile());
    // Even the first-start file holds -99 as text, byte for byte as the helpers build it.
    EXPECT_EQ (readAll (settingsFile), encipher (makePlainContent (multiLineSettingsText ("-99", "-99")), machineCipher));
    // Only the settings file is left behind, with no temporary or backup files next to it.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);

    const SettingsFile next (folder);
    EXPECT_EQ (next.getWindowWidth(), -99);
    EXPECT_EQ (next.getWindowHeight(), -99);
}

TEST_F (SettingsFolderTest, SavedSizeReachesTheNextObjectOnly)
{
    SettingsFile config (folder);
    config.saveWindowSize (1000, 700);

    // Saving writes only to the file. The object keeps the values it read when it was built.
    EXPECT_EQ (config.getWindowWidth(), -99);
    EXPECT_EQ (config.getWindowHeight(), -99);
    EXPECT_EQ (readAll (settingsFile), encipher (makePlainContent (multiLineSettingsText ("1000", "700")), machineCipher));

    const SettingsFile next (folder);
    EXPECT_EQ (next.getWindowWidth(), 1000);
    EXPECT_EQ (next.getWindowHeight(), 700);
}

TEST_F (SettingsFolderTest, EncipheredSizeIsThePlainSizeRaisedToTheNextMultipleOf8)
{
    bool sawWholeBlock = false, sawPartialBlock = false;

    // Seven widths of one to seven digits give seven consecutive plain sizes, so at least one is a
    // multiple of 8 and at least one is not. The two flags check this.
    for (int width = 1; width <= 1000000; width *= 10)
    {
        SettingsFile (folder).saveWindowSize (width, 563);
        // The 4 is the length byte, one count byte (the count stays below 256 here), the marker
        // and the closing zero.
        const auto plainSize = (juce::int64) multiLineSettingsText (juce::String (width), "563").getNumBytesAsUTF8() + 4;
        // A size already on a multiple of 8 gains a whole block of padding. Any other size is
        // rounded up.
        const auto expected = plainSize % 8 == 0 ? plainSize + 8 : (plainSize + 7) / 8 * 8;

        EXPECT_EQ (settingsFile.getSize(), expected) << width;
        (plainSize % 8 == 0 ? sawWholeBlock : sawPartialBlock) = true;
    }

    EXPECT_TRUE (sawWholeBlock);
    EXPECT_TRUE (sawPartialBlock);
}

TEST_F (SettingsFolderTest, UnreadableFilesGiveZeroAndStayUntouched)
{
    const auto valid = encipher (makePlainContent (multiLineSettingsText ("900", "600")), machineCipher);

    auto truncated = valid;
    truncated.setSize (8);

    auto notMultipleOf8 = valid;
    notMultipleOf8.append ("abc", 3);

    const juce::String otherMachineKey ("Z1234567 Some Other CPU @ 1.00GHz");
    const juce::BlowFish otherMachine (otherMachineKey.toRawUTF8(), (int) otherMachineKey.getNumBytesAsUTF8());

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
    };

    const Case cases[] = {
        { "empty", {} },
        { "truncated to one block", truncated },
        { "cut by three bytes", juce::MemoryBlock (valid.getData(), valid.getSize() - 3) },
        { "three bytes too many", notMultipleOf8 },
        { "from another machine", encipher (makePlainContent (multiLineSettingsText ("900", "600")), otherMachine) },
        { "not enciphered", makePlainContent (multiLineSettingsText ("900", "600")) },
        { "larger than any settings file", encipher (makePlainContent (juce::String::repeatedString (" ", 70000) + multiLineSettingsText ("900", "600")), machineCipher) },
    };

    for (const auto& c : cases)
    {
        writeSettings (c.content);
        const SettingsFile config (folder);

        EXPECT_EQ (config.getWindowWidth(), 0) << c.what;
        EXPECT_EQ (config.getWindowHeight(), 0) << c.what;
        // Reading a damaged file leaves it exactly as it was, even when it is empty.
        EXPECT_EQ (bytesOf (readAll (settingsFile)), bytesOf (c.content)) << c.what;
    }

    // The next save replaces the damaged file.
    SettingsFile (folder).saveWindowSize (640, 480);
    const SettingsFile repaired (folder);
    EXPECT_EQ (repaired.getWindowWidth(), 640);
    EXPECT_EQ (repaired.getWindowHeight(), 480);
}

TEST_F (SettingsFolderTest, DecipheredContentIsReadMemberByMember)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock plain;
        int width, height;
    };

    juce::MemoryBlock notText;
    // A count prefix in the same form that makePlainContent lays out by hand, followed by a value
    // with a different marker.
    juce::MemoryOutputStream (notText, false).writeCompressedInt (5);
    notText.append ("\x01\x84\x03\x00\x00", 5); // an int value, marker 1

    // Members are matched by exact, case-sensitive name. Integers and texts are both accepted, and
    // a text gives its leading integer. A missing member, or a top level that is not an object,
    // gives 0.
    const Case cases[] = {
        { "both members", makePlainContent (multiLineSettingsText ("1200", "800")), 1200, 800 },
        { "one line", makePlainContent ("{\"windowWidth\":\"839\",\"windowHeight\":\"563\"}"), 839, 563 },
        { "width only", makePlainContent ("{\"windowWidth\":\"900\"}"), 900, 0 },
        { "height only", makePlainContent ("{\"windowHeight\":\"700\"}"), 0, 700 },
        { "integer members", makePlainContent ("{\"windowWidth\": 1024, \"windowHeight\": 768}"), 1024, 768 },
        { "leading integer of a text", makePlainContent ("{\"windowWidth\":\"1024px\",\"windowHeight\":\"px\"}"), 1024, 0 },
        { "members in another case", makePlainContent ("{\"WindowWidth\":\"900\",\"windowheight\":\"700\"}"), 0, 0 },
        { "array", makePlainContent ("[\"900\", \"700\"]"), 0, 0 },
        { "text", makePlainContent ("\"900\""), 0, 0 },
        { "invalid JSON", makePlainContent ("{\"windowWidth\":\"900\""), 0, 0 },
        { "empty text", makePlainContent (""), 0, 0 },
        { "not a text value", notText, 0, 0 },
        { "nothing but padding", {}, 0, 0 },
        { "count prefix too long", juce::MemoryBlock ("\x07\x01\x02\x03\x04\x05\x06\x07\x05{}", 11), 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto content = encipher (c.plain, machineCipher);
        writeSettings (content);
        const SettingsFile config (folder);

        EXPECT_EQ (config.getWindowWidth(), c.width) << c.what;
        EXPECT_EQ (config.getWindowHeight(), c.height) << c.what;
        // Reading never rewrites the file, whatever it decoded to.
        EXPECT_EQ (readAll (settingsFile), content) << c.what;
    }
}

TEST_F (SettingsFolderTest, SettingsPathThatIsNotARegularFile)
{
    // A pipe would block a plain read; a folder cannot be replaced by the file.
    ASSERT_TRUE (folder.createDirectory());
    // A FIFO stands where the file should be. Reading must return rather than wait for a writer,
    // and it answers 0 as for an unreadable file.
    ASSERT_EQ (::mkfifo (settingsFile.getFullPathName().toRawUTF8(), 0644), 0);

    {
        const SettingsFile config (folder);
        EXPECT_EQ (config.getWindowWidth(), 0);
        EXPECT_EQ (config.getWindowHeight(), 0);
    }

    ASSERT_TRUE (settingsFile.deleteFile());
    // Now a folder with a file inside stands at the path. That counts as a first start, and saving
    // leaves the folder's content in place.
    ASSERT_TRUE (settingsFile.getChildFile ("inside").create());

    SettingsFile config (folder);
    EXPECT_EQ (config.getWindowWidth(), -99);
    EXPECT_EQ (config.getWindowHeight(), -99);
    config.saveWindowSize (1000, 700);
    EXPECT_TRUE (settingsFile.getChildFile ("inside").existsAsFile());
}

TEST_F (SettingsFolderTest, FolderThatCannotBeCreatedIsNotAnError)
{
    // A regular file where the folder should be: nothing can be created below it.
    ASSERT_TRUE (root.getChildFile ("Vandrell").create());

    // Nothing can be created below a regular file, yet building and saving still work. The object
    // answers -99, and the save writes nothing.
    SettingsFile config (folder);
    EXPECT_EQ (config.getWindowWidth(), -99);
    EXPECT_EQ (config.getWindowHeight(), -99);

    config.saveWindowSize (1000, 700);
    EXPECT_FALSE (settingsFile.exists());
    EXPECT_EQ (config.getWindowWidth(), -99);
}

TEST_F (SettingsFolderTest, SymbolicLinkToTheSettingsFileIsFollowed)
{
    // The settings folder is the user's own: a dot-file manager may link the file from elsewhere.
    const auto target = root.getChildFile ("elsewhere.config");
    ASSERT_TRUE (root.createDirectory());
    const auto content = encipher (makePlainContent (multiLineSettingsText ("900", "600")), machineCipher);
    ASSERT_TRUE (target.replaceWithData (content.getData(), content.getSize()));
    ASSERT_TRUE (folder.createDirectory());
    // The link is made at the settings path and points to the target, so the object reads the
    // enciphered size through the link.
    ASSERT_TRUE (target.createSymbolicLink (settingsFile, false));

    const SettingsFile config (folder);
    EXPECT_EQ (config.getWindowWidth(), 900);
    EXPECT_EQ (config.getWindowHeight(), 600);
}
