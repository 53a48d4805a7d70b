#include "HostedParameters.h"

juce::AudioProcessorParameter* HostedParameters::find (const juce::AudioProcessor& instance, const juce::String& parameterID)
{
    // The VST3 wrapper publishes each parameter under a number derived from its string identifier.
    const auto vstID = juce::String ((juce::uint32) (parameterID.hashCode() & 0x7fffffff));

    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == vstID)
                return parameter;

    return nullptr;
}
