/*
 * Hosts the built plug-in through JUCE's VST3 format and renders audio with it offline. loadPlugin
 * creates the instance, which every other method uses without checking, so it must succeed first.
 * restoreState and applyParameterSettings change its state, prepare fixes channels, rate and block
 * size, and render then streams a source through it into a writer. State goes through the host's
 * document, where the plug-in's own XML sits base64-encoded in an IComponent element under a
 * VST3PluginState root. Parameters are set by editing the PARAM entries of that XML. The
 * destructor releases resources only after prepare.
 */
#include "RenderHost.h"

#include "hosting/HostedParameters.h"

#include <algorithm>

namespace
{
// The element names of the host state that JUCE's VST3 hosting reads and writes.
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentStateTag = "IComponent";
constexpr const char* pluginStateTag = "Corvane";

// Files above 64 MiB are refused before being read into memory.
constexpr size_t maxStateFileSize = 64 * 1024 * 1024;

// Searches the raw bytes for the literal "<!DOCTYPE", so a declaration anywhere, even inside text,
// is refused.
bool declaresDocumentType (const juce::MemoryBlock& data)
{
    constexpr char marker[] = "<!DOCTYPE";
    const auto* begin = static_cast<const char*> (data.getData());
    const auto* end = begin + data.getSize();
    // sizeof counts the terminating null, hence the - 1.
    return std::search (begin, end, marker, marker + sizeof (marker) - 1) != end;
}
} // namespace

// releaseResources pairs with prepareToPlay in prepare, so an instance never prepared is left
// alone.
RenderHost::~RenderHost()
{
    if (instance != nullptr && prepared)
        instance->releaseResources();
}

juce::Result RenderHost::loadPlugin (const juce::File& bundle)
{
    if (! bundle.exists())
        return juce::Result::fail ("plug-in not found: " + bundle.getFullPathName());

    juce::OwnedArray<juce::PluginDescription> types;
    // Only the first type found in the bundle is used; prepare later sets the layout and calls
    // prepareToPlay with the real rate and block size.
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
        return juce::Result::fail ("no VST3 plug-in could be loaded from " + bundle.getFullPathName());

    juce::String error;
    instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);

    if (instance == nullptr)
        return juce::Result::fail ("the plug-in could not be created: " + (error.isEmpty() ? juce::String ("unknown reason") : error));

    return juce::Result::ok();
}

juce::Result RenderHost::restoreState (const juce::File& stateFile)
{
    const auto path = stateFile.getFullPathName();

    if (! stateFile.existsAsFile())
        return juce::Result::fail ("state file not found: " + path);

    if ((size_t) stateFile.getSize() > maxStateFileSize)
        return juce::Result::fail ("state file too large: " + path);

    juce::MemoryBlock data;

    if (! stateFile.loadFileAsData (data))
        return juce::Result::fail ("cannot read state file: " + path);

    // Entity declarations could make the parser exhaust memory; the plug-in never writes them.
    if (declaresDocumentType (data))
        return juce::Result::fail ("not a Corvane state or preset file (declares a document type): " + path);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());

    if (xml == nullptr)
        return juce::Result::fail ("not a Corvane state or preset file: " + path);

    // A whole host document, as a host saves it, is handed over unchanged; the hosted instance
    // unwraps it.
    if (xml->hasTagName (hostStateTag))
    {
        instance->setStateInformation (data.getData(), (int) data.getSize());
        return juce::Result::ok();
    }

    // Otherwise the root must be the plug-in's own element, compared ignoring case, so a preset
    // whose root is <corvane> is accepted and wrapped by setComponentState.
    if (! xml->getTagName().equalsIgnoreCase (pluginStateTag))
        return juce::Result::fail ("not a Corvane state or preset file (root element <" + xml->getTagName() + ">): " + path);

    setComponentState (data);
    return juce::Result::ok();
}

// Every ID is checked first, so one unknown ID fails the call before any change reaches the
// plug-in. The current component state is then read, one PARAM element edited or added per
// setting, and the whole state sent back in one step. An empty list returns at once without
// touching the state.
juce::Result RenderHost::applyParameterSettings (const std::vector<ParameterSetting>& settings)
{
    if (settings.empty())
        return juce::Result::ok();

    for (const auto& setting : settings)
        if (findParameter (setting.id) == nullptr)
            return juce::Result::fail ("unknown parameter ID '" + setting.id + "'");

    const auto componentState = getComponentState();
    auto xml = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());

    if (xml == nullptr)
        return juce::Result::fail ("the plug-in's state cannot be read, so its parameters cannot be set");

    for (const auto& setting : settings)
    {
        juce::XmlElement* param = nullptr;

        // Only the first PARAM with a matching id is changed; an ID with none gets a new element.
        // Two settings for the same ID write the same element, so the later value wins.
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (param == nullptr && child->getStringAttribute ("id") == setting.id)
                param = child;

        if (param == nullptr)
        {
            param = xml->createNewChildElement ("PARAM");
            param->setAttribute ("id", setting.id);
        }

        param->setAttribute ("value", setting.value);
    }

    juce::MemoryBlock newState;
    juce::AudioProcessor::copyXmlToBinary (*xml, newState);
    setComponentState (newState);
    return juce::Result::ok();
}

juce::String RenderHost::getParameterText (const juce::String& id) const
{
    if (auto* parameter = findParameter (id))
        return parameter->getCurrentValueAsText();

    return {};
}

// One line per parameter: its 1-based index padded to three places (index 2 shows as "  3"), its
// name cut to 64 characters and padded to 12, then its current value as text.
juce::StringArray RenderHost::describeParameters() const
{
    juce::StringArray lines;

    for (auto* parameter : instance->getParameters())
        lines.add (juce::String (parameter->getParameterIndex() + 1).paddedLeft (' ', 3) + "  "
                   + parameter->getName (64).paddedRight (' ', 12) + "  " + parameter->getCurrentValueAsText());

    return lines;
}

juce::Result RenderHost::prepare (int channels, double sampleRate, int samplesPerBlock)
{
    // Only mono or stereo, and the same set goes on the main input and the main output bus.
    if (channels < 1 || channels > 2)
        return juce::Result::fail ("the input has " + juce::String (channels) + " channels; Corvane takes mono or stereo");

    if (sampleRate < RenderOptions::minSampleRate || sampleRate > RenderOptions::maxSampleRate)
        return juce::Result::fail ("the sample rate " + juce::String (sampleRate) + " Hz is outside "
                                   + juce::String (RenderOptions::minSampleRate) + " to "
                                   + juce::String (RenderOptions::maxSampleRate) + " Hz");

    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (channels);
    auto layout = instance->getBusesLayout();

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return juce::Result::fail ("the plug-in has no main input or output bus");

    layout.inputBuses.getReference (0) = channelSet;
    layout.outputBuses.getReference (0) = channelSet;

    // The plug-in may refuse the layout, and then nothing is prepared.
    if (! instance->setBusesLayout (layout))
        return juce::Result::fail ("the plug-in does not accept " + channelSet.getDescription() + " input and output");

    numChannels = channels;
    blockSize = samplesPerBlock;

    // Non-realtime mode is set before prepareToPlay, so the plug-in knows it renders offline when
    // it prepares.
    instance->setNonRealtime (true);
    instance->prepareToPlay (sampleRate, blockSize);
    prepared = true;

    // As wide as the larger of all input and output channels, a sidechain included, so
    // processBlock sees every bus; the input buffer holds only the source's channels.
    processBuffer.setSize (juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), blockSize);
    inputBuffer.setSize (numChannels, blockSize);
    return juce::Result::ok();
}

// Writes exactly inputLength + tailLength samples whatever the block size and latency. The first
// getLatencySamples output samples are dropped, blocks go on over silence past the input's end
// until enough is written, and the last block is written only in part. prepare must have
// succeeded.
juce::Result RenderHost::render (juce::PositionableAudioSource& source,
                                 juce::int64 inputLength,
                                 juce::int64 tailLength,
                                 juce::AudioFormatWriter& writer,
                                 const std::function<void (double)>& progress)
{
    jassert (prepared);

    const auto outputLength = inputLength + tailLength;
    auto samplesToSkip = (juce::int64) instance->getLatencySamples();
    juce::int64 samplesRead = 0, samplesWritten = 0;

    source.setNextReadPosition (0);

    while (samplesWritten < outputLength)
    {
        // Main input from the source, silence after its end and on the sidechain.
        processBuffer.clear();
        // Clamped to 0..blockSize: with 1000 input samples and blocks of 512, reads are 512, 488,
        // then 0 for every later block.
        const auto numToRead = (int) juce::jlimit<juce::int64> (0, blockSize, inputLength - samplesRead);

        if (numToRead > 0)
        {
            source.getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, numToRead));

            for (int channel = 0; channel < numChannels; ++channel)
                processBuffer.copyFrom (channel, 0, inputBuffer, channel, 0, numToRead);
        }

        // A full block is counted even after a partial read, so the remaining input only falls to
        // zero or below.
        samplesRead += blockSize;

        instance->processBlock (processBuffer, midiBuffer);
        // The MIDI buffer is cleared after each call, so events the plug-in left there are not fed
        // back in.
        midiBuffer.clear();

        // With 600 latency samples and blocks of 512, the first block writes nothing, the second
        // skips 88 and writes 424; after that start is 0.
        const auto start = (int) juce::jmin<juce::int64> (samplesToSkip, blockSize);
        samplesToSkip -= start;
        // Caps the last write at what is still owed: with 1000 samples to write and no latency,
        // writes are 512 then 488.
        const auto numToWrite = (int) juce::jmin<juce::int64> (blockSize - start, outputLength - samplesWritten);

        if (numToWrite > 0 && ! writer.writeFromAudioSampleBuffer (processBuffer, start, numToWrite))
            return juce::Result::fail ("writing the output failed");

        samplesWritten += numToWrite;

        // Reported after each block as written over total, ending at exactly 1.0.
        if (progress != nullptr)
            progress ((double) samplesWritten / (double) outputLength);
    }

    return juce::Result::ok();
}

juce::AudioProcessorParameter* RenderHost::findParameter (const juce::String& id) const
{
    return HostedParameters::find (*instance, id);
}

// Unwraps the plug-in's own state from the host document: the base64 text of its IComponent child.
// It comes back empty when the document cannot be read or has no such child.
juce::MemoryBlock RenderHost::getComponentState() const
{
    juce::MemoryBlock hostState, componentState;
    instance->getStateInformation (hostState);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName (componentStateTag))
            componentState.fromBase64Encoding (component->getAllSubText());

    return componentState;
}

// Builds a fresh host document holding only the component part, so the instance receives it in the
// form it expects.
void RenderHost::setComponentState (const juce::MemoryBlock& componentState)
{
    // The hosted instance takes the host's state document and hands the component part to the plug-in.
    juce::XmlElement hostState (hostStateTag);
    hostState.createNewChildElement (componentStateTag)->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (hostState, data);
    instance->setStateInformation (data.getData(), (int) data.getSize());
}
