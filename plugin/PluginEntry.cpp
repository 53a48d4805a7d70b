// The plug-in's entry, compiled only into the plug-in: the format wrapper asks it for a processor, and it
// is the one place that joins the processor with its editor, so that neither library needs the other.
#include "core/CorvaneAudioProcessor.h"
#include "gui/window/EditorFactory.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor (createCorvaneEditor);
}
