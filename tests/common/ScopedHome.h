#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

/** Sets an environment variable (or removes it, given no value) for the life of the object. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* nameToSet, const std::optional<juce::String>& value)
        : name (nameToSet)
    {
        if (const char* existing = std::getenv (name))
            previous = existing;

        if (value.has_value())
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* const name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** Points HOME at a folder for the life of the object, with no XDG_CONFIG_HOME, so that the plug-in's
    settings file and preset folder land under that folder instead of in the real ones. */
class ScopedHome
{
public:
    explicit ScopedHome (const juce::File& folder)
        : home ("HOME", createFolder (folder))
    {
    }

private:
    static juce::String createFolder (const juce::File& folder)
    {
        folder.createDirectory();
        return folder.getFullPathName();
    }

    const ScopedEnvironmentVariable home;
    const ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", std::nullopt };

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
