#include "core/SettingsFile.h"

#include "core/SafeFileIO.h"

#include <juce_product_unlocking/juce_product_unlocking.h>

SettingsFile::SettingsFile (juce::File settingsFolderToUse)
    : settingsFolder (std::move (settingsFolderToUse))
    , cipher (makeCipher())
{
    // Settings are a convenience: whatever goes wrong, the plug-in starts with the built-in size.
    try
    {
        loadSettingsFile();
    }
    catch (...)
    {
    }
}

juce::File SettingsFile::getUserConfigFolder()
{
#if JUCE_LINUX
    // The framework looks for XDG_CONFIG_HOME only in user-dirs.dirs, never in the environment. A
    // relative value is ignored, as the base-directory rules say.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (configHome.startsWithChar ('/'))
        return juce::File (configHome);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}

juce::File SettingsFile::getDefaultSettingsFolder()
{
    return getUserConfigFolder()
        .getChildFile ("Vandrell")
        .getChildFile ("CorvaneSystem");
}

juce::File SettingsFile::getSettingsFile() const
{
    return settingsFolder.getChildFile (".config");
}

juce::String SettingsFile::makeCipherKey()
{
    // Deprecated in this framework version for licensing use; here it only has to be stable per
    // machine and user, and its successor starts child processes on every construction.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    JUCE_BEGIN_IGNORE_WARNINGS_MSVC (4996)
    const auto machineIDs = juce::OnlineUnlockStatus::MachineIDUtilities::getLocalMachineIDs();
    JUCE_END_IGNORE_WARNINGS_MSVC
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    return machineIDs[0] + " " + juce::SystemStats::getCpuModel();
}

juce::BlowFish SettingsFile::makeCipher()
{
    const auto key = makeCipherKey();
    return juce::BlowFish (key.toRawUTF8(), (int) key.getNumBytesAsUTF8());
}

juce::String SettingsFile::makeOneLineSettingsText (const juce::String& width, const juce::String& height)
{
    return "{\"windowWidth\":\"" + width + "\",\"windowHeight\":\"" + height + "\"}";
}

void SettingsFile::loadSettingsFile()
{
    const auto file = getSettingsFile();

    if (! file.existsAsFile())
    {
        writeSettingsFile (juce::JSON::toString (juce::JSON::parse (makeOneLineSettingsText ("-99", "-99"))));
        return;
    }

    juce::MemoryBlock data;
    int plainSize = -1;

    // The pointer form of decrypt reports bad padding as -1 instead of asserting.
    if (SafeFileIO::readRegularFile (file, maxSettingsFileSize, true, data))
        plainSize = cipher.decrypt (data.getData(), data.getSize());

    if (plainSize < 0)
    {
        windowWidth = 0;
        windowHeight = 0;
        return;
    }

    data.setSize ((size_t) plainSize);

    // A count prefix of more than four bytes is not a serialised value; the reader would assert on it.
    juce::var stored;

    if (plainSize > 0 && (static_cast<const juce::uint8*> (data.getData())[0] & 0x7f) <= 4)
    {
        juce::MemoryInputStream in (data, false);
        stored = juce::var::readFromStream (in);
    }

    const auto settings = juce::JSON::fromString (stored.toString());
    windowWidth = (int) settings.getProperty ("windowWidth", "nodata");
    windowHeight = (int) settings.getProperty ("windowHeight", "nodata");
}

void SettingsFile::saveWindowSize (int width, int height)
{
    try
    {
        writeSettingsFile (juce::JSON::toString (juce::JSON::parse (makeOneLineSettingsText (juce::String (width), juce::String (height)))));
    }
    catch (...)
    {
    }
}

void SettingsFile::writeSettingsFile (const juce::String& text)
{
    const auto file = getSettingsFile();

    // Only the folder is made here: the file appears once its enciphered content is complete.
    file.getParentDirectory().createDirectory();

    juce::MemoryOutputStream plain;
    juce::var (text).writeToStream (plain);

    auto block = plain.getMemoryBlock();
    cipher.encrypt (block);

    SafeFileIO::replaceContent (file, block);
}
