#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Hosting a plug-in needs the framework's message thread: the tests run on it. The plug-in keeps its
// settings file and presets under the user's home folder, so the tests give it a home of their own.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = juce::File::createTempFile ("corvane-host-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
