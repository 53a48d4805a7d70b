/*
 * Loads the VST3 bundle through the framework's plug-in hosting, as a host would, and drives it
 * from tests. The constructor scans the bundle, creates one instance and prepares it, throwing on
 * any failure. Parameters are set by mapping plain values through the ranges listed in
 * parameterCases. Audio is pushed through in chunks no longer than the prepared block size, and
 * state is unwrapped from, or wrapped into, the host's XML document around the plug-in's own
 * bytes.
 */
#include "HostedCorvane.h"

#include "common/ParameterCases.h"
#include "hosting/HostedParameters.h"

HostedCorvane::HostedCorvane (double sampleRate, int blockSize)
    : preparedBlockSize (blockSize)
{
    formatManager.addFormat (new juce::VST3PluginFormat());

    const auto descriptions = scan();

    // Zero descriptions and several descriptions both throw.
    if (descriptions.size() != 1)
        throw std::runtime_error ("expected one plug-in in " + getBundle().getFullPathName().toStdString());

    juce::String error;
    instance = formatManager.createPluginInstance (*descriptions[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        throw std::runtime_error ("could not load the plug-in: " + error.toStdString());

    // Buses are enabled before preparing, so a sidechain bus counts in the channel totals that
    // process reads.
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
}

juce::File HostedCorvane::getBundle()
{
    // A copy elsewhere, for a run as another user who cannot read the build folder.
    const auto copy = juce::SystemStats::getEnvironmentVariable (bundleVariable, {});
    // An empty variable falls back to the path fixed at build time.
    return juce::File (copy.isNotEmpty() ? copy : juce::String (CORVANE_VST3_PATH));
}

juce::OwnedArray<juce::PluginDescription> HostedCorvane::scan()
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    juce::VST3PluginFormat().findAllTypesForFile (descriptions, getBundle().getFullPathName());
    return descriptions;
}

juce::AudioProcessorParameter* HostedCorvane::findParameter (const juce::String& parameterID) const
{
    return HostedParameters::find (*instance, parameterID);
}

void HostedCorvane::setPlainValue (const juce::String& parameterID, float plainValue) const
{
    auto* parameter = findParameter (parameterID);

    if (parameter == nullptr)
        throw std::runtime_error ("unknown parameter " + parameterID.toStdString());

    // The host side only knows normalised values: map through the parameter's known range.
    for (const auto& c : parameterCases)
    {
        if (parameterID == c.id)
        {
            // For a linear range of 0 to 10, a plain 5 becomes 0.5.
            const juce::NormalisableRange<float> range (c.start, c.end, c.interval, c.skew, false);
            parameter->setValueNotifyingHost (range.convertTo0to1 (plainValue));
            return;
        }
    }

    // An identifier the host knows but parameterCases lacks throws rather than being set unmapped.
    throw std::runtime_error ("no range known for " + parameterID.toStdString());
}

void HostedCorvane::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>* sidechain) const
{
    const auto totalChannels = instance->getTotalNumInputChannels();
    const auto outputChannels = instance->getTotalNumOutputChannels();
    const auto mainChannels = instance->getMainBusNumInputChannels();
    // processBlock reads inputs and writes outputs in one buffer, so it needs as many channels as
    // the larger of the two counts.
    juce::AudioBuffer<float> block (juce::jmax (totalChannels, outputChannels), preparedBlockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += preparedBlockSize)
    {
        // With 1200 samples and a block size of 512, the chunks are 512, 512 and 176.
        const auto length = juce::jmin (preparedBlockSize, buffer.getNumSamples() - start);
        // Shrinking for a short final chunk keeps the allocation, and clearing leaves the
        // sidechain silent when none is given.
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();

        for (int channel = 0; channel < juce::jmin (mainChannels, buffer.getNumChannels()); ++channel)
            block.copyFrom (channel, 0, buffer, channel, start, length);

        if (sidechain != nullptr)
            for (int channel = mainChannels; channel < totalChannels; ++channel)
                block.copyFrom (channel, 0, *sidechain, (channel - mainChannels) % sidechain->getNumChannels(), start, length);

        instance->processBlock (block, midi);

        // Only as many output channels as the buffer holds are copied back.
        for (int channel = 0; channel < juce::jmin (outputChannels, buffer.getNumChannels()); ++channel)
            buffer.copyFrom (channel, start, block, channel, 0, length);
    }
}

juce::MemoryBlock HostedCorvane::getComponentState() const
{
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);

    const auto document = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    // State that is not a framework XML document yields an empty block.
    if (document == nullptr)
        return {};

    juce::MemoryBlock componentState;
    componentState.fromBase64Encoding (document->getChildElementAllSubText ("IComponent", {}));

    // The framework's wrapper appends its own trailer: [int64 0][private data][int64 size]"JUCEPrivateData".
    const juce::String trailerMagic ("JUCEPrivateData");
    const auto magicSize = (size_t) trailerMagic.length();
    const auto* bytes = static_cast<const char*> (componentState.getData());
    auto size = componentState.getSize();

    if (size >= magicSize + 16 && juce::String (bytes + size - magicSize, magicSize) == trailerMagic)
    {
        juce::uint64 privateSize = 0;
        std::memcpy (&privateSize, bytes + size - magicSize - sizeof (privateSize), sizeof (privateSize));
        // With 20 bytes of private data, this strips 15 magic bytes, the 8-byte size, the 20 bytes
        // and the leading 8-byte zero, 51 bytes in all.
        size -= magicSize + sizeof (privateSize) + (size_t) privateSize + sizeof (juce::uint64);
    }

    return { bytes, size };
}

void HostedCorvane::setComponentState (const juce::MemoryBlock& pluginState) const
{
    juce::XmlElement document ("VST3PluginState");
    // This is the same VST3PluginState and IComponent layout that getComponentState reads, here
    // without any trailer.
    document.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (document, hostState);
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
}
