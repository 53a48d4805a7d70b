#pragma once

#include <juce_core/juce_core.h>

/** Lists, orders, renumbers, renames and reads the preset files of the preset folder.

    Every list operation takes the list by value and returns the resulting list, so callers chain them.
    Anything can put files into the folder, so every file in it is treated as outside input:
    only regular files are read, nothing larger than maxPresetFileSize is loaded, and a rewrite replaces
    a file only once its new content is completely written. */
class PresetFileManager
{
public:
    /** The folder defaults to getDefaultPresetFolder(). */
    explicit PresetFileManager (juce::File folderToUse = getDefaultPresetFolder());

    /** The documents folder / "Vandrell/Corvane/Presets": on Linux the user's own (XDG_DOCUMENTS_DIR of
        ~/.config/user-dirs.dirs, else ~/Documents), elsewhere the one all users share. Nothing creates it
        until a preset is first saved. */
    static juce::File getDefaultPresetFolder();

    const juce::File& getPresetFolder() const noexcept { return presetFolder; }

    /** The preset files' extension, the preset bar's as well as the folder's. */
    static constexpr const char* presetFileExtension = ".CorvanePreset";

    /** Appends the preset files directly inside the preset folder. */
    juce::Array<juce::File> findPresetFiles (juce::Array<juce::File> files) const;

    /** Moves the first file named "Default" with the preset extension (any letter case) to index 0. */
    juce::Array<juce::File> moveDefaultToFront (juce::Array<juce::File> files) const;

    /** Sorts the files from index 1 on by preset name, ignoring case; index 0 stays. */
    juce::Array<juce::File> sortByName (juce::Array<juce::File> files) const;

    /** Rewrites every readable preset's "patch" value to the file's index in the list. */
    juce::Array<juce::File> renumberPresets (juce::Array<juce::File> files) const;

    /** Rewrites every readable preset's "PRESETNAME" section to the file's preset name. */
    juce::Array<juce::File> updatePresetNames (juce::Array<juce::File> files) const;

    /** The bytes of the file at index, or an empty block when the index is outside the list
        or the file cannot be read. */
    juce::MemoryBlock loadPresetData (const juce::Array<juce::File>& files, int index) const;

    /** The root element of a binary state block, or nullptr. */
    std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, size_t sizeInBytes) const;

    /** Far above any real preset (a few kilobytes); a larger file is treated as unreadable. */
    static constexpr juce::int64 maxPresetFileSize = 1 << 20;

private:
    static juce::String getNamePart (const juce::File& file);
    static juce::String getSortKey (const juce::File& file);

    std::unique_ptr<juce::XmlElement> readPreset (const juce::File& file) const;
    void rewritePreset (const juce::File& file, const std::function<void (juce::XmlElement&)>& edit, int numTrailingZeros) const;

    const juce::File presetFolder;
    const juce::uint32 stateBlockMagic = 0x21324356;
    const juce::String presetRootTag { "Corvane" };
    const int presetFileExtensionLength = juce::String (presetFileExtension).length();
};
