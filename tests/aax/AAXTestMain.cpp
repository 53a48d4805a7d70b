#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Processors read and write their settings file and presets under the user's home folder: point it at a
// scratch folder, without XDG_CONFIG_HOME, so no test touches the user's own.
// The processors' parameter trees need a message manager.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    char homeFolder[] = "/tmp/corvane-aax-home-XXXXXX";

    if (mkdtemp (homeFolder) == nullptr)
        return 1;

    setenv ("HOME", homeFolder, 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    juce::File (homeFolder).deleteRecursively();
    return result;
}
