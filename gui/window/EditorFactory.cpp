#include "gui/window/EditorFactory.h"

#include "gui/window/CorvaneAudioProcessorEditor.h"

// It decodes no picture before its window is first painted.
juce::AudioProcessorEditor* createCorvaneEditor (EditorInterface& processor)
{
    return new CorvaneAudioProcessorEditor (processor);
}
