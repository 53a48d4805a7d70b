// The settings file of Corvane.vst3, written where a host's user keeps per-user application data.
#include "HostedCorvane.h"
#include "common/ScopedHome.h"

#include <gtest/gtest.h>

namespace
{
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
