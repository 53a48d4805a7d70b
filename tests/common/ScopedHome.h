#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

/** Points HOME at a folder for the life of the object. The framework finds the user's application data
    folder under HOME (it does not read XDG_CONFIG_HOME from the environment), so the plug-in's settings
    file lands there instead of in the real one. */
class ScopedHome
{
public:
    explicit ScopedHome (const juce::File& folder)
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = previous;

        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (previousHome.has_value())
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");
    }

private:
    std::optional<std::string> previousHome;

    JUCE_DECLARE_NON_COPYABLE (ScopedHome)
};

/** A fresh HOME under the temporary directory for the life of the object, deleted with everything in it
    once the previous HOME is back. */
class ScopedHomeFolder
{
public:
    explicit ScopedHomeFolder (const juce::String& prefix = "corvane-home")
        : home (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-" + juce::Uuid().toString()))
    {
    }

    const juce::File home;

private:
    // Destroyed before the folder is deleted: restores HOME first.
    struct FolderDeleter
    {
        const juce::File& folder;
        ~FolderDeleter() { folder.deleteRecursively(); }
    };

    const FolderDeleter deleter { home };
    const ScopedHome scopedHome { home };

    JUCE_DECLARE_NON_COPYABLE (ScopedHomeFolder)
};
