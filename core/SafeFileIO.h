#pragma once

#include <juce_core/juce_core.h>

/** Reading and replacing the small files the plug-in keeps outside the host's project (preset files,
    the settings file). Those folders can hold anything: a named pipe or a device would block a plain
    read, a huge file would be loaded whole, and a write cut short must not destroy the old content. */
namespace SafeFileIO
{
/** True when the path names a regular file (a symbolic link counts only when followLinks is set). */
bool isRegularFile (const juce::File& file, bool followLinks);

/** Reads the whole file into destination when it is a regular file of at most maxSize bytes.
        Opens without waiting, so a pipe never blocks. Returns false, with destination empty, otherwise. */
bool readRegularFile (const juce::File& file, juce::int64 maxSize, bool followLinks, juce::MemoryBlock& destination);

/** Replaces the file's content through a temporary file in the same folder that is renamed over it
        only once every byte is written, so a failure leaves the old content. A file without write access
        is left alone (a rename would replace even a read-only file). Returns false when nothing changed. */
bool replaceContent (const juce::File& file, const juce::MemoryBlock& content);
} // namespace SafeFileIO
