// The settings file of Corvane.vst3, written where a host's user keeps per-user application data.
#include "HostedCorvane.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Points HOME at a fresh folder for the life of the object. The framework finds the user's
// application data folder under HOME (it does not read XDG_CONFIG_HOME from the environment), so the
// plug-in's settings file lands in the fresh folder instead of the real one.
class ScopedHomeFolder
{
public:
    ScopedHomeFolder()
        : home (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-home-" + juce::Uuid().toString()))
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = previous;

        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHomeFolder()
    {
        if (previousHome.has_value())
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        home.deleteRecursively();
    }

    const juce::File home;

private:
    std::optional<std::string> previousHome;
};

juce::MemoryBlock readAll (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
} // namespace

TEST (HostedSettingsFile, ANewInstanceCreatesItThenReadsItUnchanged)
{
    const ScopedHomeFolder scoped;
    const auto settingsFile = scoped.home.getChildFile (".config/Vandrell/CorvaneSystem/.config");
    ASSERT_FALSE (settingsFile.exists());

    {
        HostedCorvane plugin;
    }

    ASSERT_TRUE (settingsFile.existsAsFile());
    const auto written = readAll (settingsFile);
    EXPECT_GT (written.getSize(), 0u);
    EXPECT_EQ (written.getSize() % 8, 0u) << "enciphered in whole 8-byte blocks";

    // The next instance only reads the file.
    {
        HostedCorvane plugin;
    }

    EXPECT_EQ (readAll (settingsFile), written);
}
