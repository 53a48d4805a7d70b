#pragma once

#include <juce_cryptography/juce_cryptography.h>

/** The per-user settings file: the editor's default window size, enciphered with a key derived from
    this machine, so a file copied from another machine reads as "not set".

    The values are read once, at construction; saveWindowSize writes a new file for the next instance
    and leaves this object's values as they are. */
class SettingsFile
{
public:
    /** The folder defaults to getDefaultSettingsFolder(). */
    explicit SettingsFile (juce::File settingsFolderToUse = getDefaultSettingsFolder());

    /** On Linux $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config; elsewhere the
        framework's user application data folder. */
    static juce::File getUserConfigFolder();

    /** getUserConfigFolder() / "Vandrell/CorvaneSystem". */
    static juce::File getDefaultSettingsFolder();

    /** The stored size; -99 when a new file was written, 0 when the file could not be read,
        below 1 meaning "not set" either way. */
    int getWindowWidth() const noexcept { return windowWidth; }
    int getWindowHeight() const noexcept { return windowHeight; }

    void saveWindowSize (int width, int height);

    juce::File getSettingsFile() const;

    /** The settings file is a few dozen bytes; anything larger is not one. */
    static constexpr juce::int64 maxSettingsFileSize = 1 << 16;

private:
    static juce::String makeCipherKey();
    static juce::BlowFish makeCipher();
    static juce::String makeOneLineSettingsText (const juce::String& width, const juce::String& height);

    void loadSettingsFile();
    void writeSettingsFile (const juce::String& text);

    const juce::File settingsFolder;
    const juce::BlowFish cipher;
    int windowWidth = -99;
    int windowHeight = -99;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
