#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Components, look-and-feels, timers and the image cache all need the framework's message manager.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
