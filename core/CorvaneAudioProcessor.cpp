// The processor: its lifecycle, state, buses, and the block processing that runs the signal chain's
// stages in order. The stages and the rest are defined by concern under processor/:
//   ParameterTable       the 52 host parameters, the layout built from them, and their mirrors
//   ParameterHandlers    what each parameter change does, in dispatch order
//   Preparation          construction-time signal settings and prepareToPlay
//   EnvelopeFollowers    the signal the followers take, their times, and the cutoff targets they set
//   FilterFrequencies    cutoff and band smoothing, one step per block, and the smoothers' ramps
//   Filters              the one pass over the cutoffs' and bands' cascade stages
//   ShaperStages         the shaper stages' oversampling path and the latency it adds
//   ComponentDrift       the components' slow drift, handed to the sections it reaches
//   Displays             what the editor's LED rings read, the bands' frequencies, the low-pass maximum
//   AbCompare            the A/B compare switch
// What else the editor may use (EditorInterface) is defined here; the editor itself comes from the
// factory the plug-in's entry (plugin/) hands in, so that nothing here depends on it.
#include "CorvaneAudioProcessor.h"

#include "StateBlock.h"
#include "processor/ParameterTable.h"

#include "dsp/blocks/gain/Crossfade.h"

namespace
{
const std::pair<juce::AudioProcessor::WrapperType, const char*> wrapperTypeNames[] {
    { juce::AudioProcessor::wrapperType_Undefined, "Undefined" },
    { juce::AudioProcessor::wrapperType_VST, "VST" },
    { juce::AudioProcessor::wrapperType_VST3, "VST3" },
    { juce::AudioProcessor::wrapperType_AudioUnit, "AU" },
    { juce::AudioProcessor::wrapperType_AudioUnitv3, "AUv3" },
    { juce::AudioProcessor::wrapperType_AAX, "AAX" },
    { juce::AudioProcessor::wrapperType_Standalone, "Standalone" },
    { juce::AudioProcessor::wrapperType_Unity, "Unity" },
};
} // namespace

//==============================================================================
CorvaneAudioProcessor::CorvaneAudioProcessor (EditorFactory makeEditor)
    : CorvaneAudioProcessor (Folders {}, std::move (makeEditor))
{
}

CorvaneAudioProcessor::CorvaneAudioProcessor (const Folders& folders, EditorFactory makeEditor)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , valueTreeState (*this, &undoManager, "Corvane", createParameterLayout())
    , presetFileManager (folders.presetFolder)
    , editorFactory (std::move (makeEditor))
    , settingsFile (std::make_unique<SettingsFile> (folders.settingsFolder))
{
    for (const auto& row : ParameterTable::rows)
        valueTreeState.addParameterListener (row.id, this);

    // The bottom of the A/B dip only marks the switch as due; the message thread makes it.
    abSwitchRamp.setCompletionCallback ([this]
                                        { abSwitchDue.store (true); });

    applyInitialSignalSettings();
    loadStartupPreset();

    wrapperTypeName = getWrapperTypeName (wrapperType);
    operatingSystemName = juce::SystemStats::getOperatingSystemName();
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    stopTimer (abSwitchTimer);

    for (const auto& row : ParameterTable::rows)
        valueTreeState.removeParameterListener (row.id, this);
}

void CorvaneAudioProcessor::loadStartupPreset()
{
    // Opening an instance puts the preset folder in order: every file gets its number and name rewritten.
    presetFiles = presetFileManager.findPresetFiles ({});
    presetFiles = presetFileManager.moveDefaultToFront (presetFiles);
    presetFiles = presetFileManager.sortByName (presetFiles);
    presetFiles = presetFileManager.renumberPresets (presetFiles);
    presetFileManager.updatePresetNames (presetFiles);

    // "patch" still holds its default here, so this is the first file: "Default" when there is one.
    // An empty block (no preset, unreadable file) leaves the parameter defaults in place.
    const auto data = presetFileManager.loadPresetData (presetFiles, (int) presetIndex.load());
    setStateInformation (data.getData(), (int) data.getSize());

    takeStateIntoBothAbSlots();
}

juce::String CorvaneAudioProcessor::getWrapperTypeName (juce::AudioProcessor::WrapperType type)
{
    for (const auto& [wrapper, name] : wrapperTypeNames)
        if (wrapper == type)
            return name;

    return {};
}

const juce::String CorvaneAudioProcessor::getName() const { return "Corvane"; }

void CorvaneAudioProcessor::releaseResources() {}

double CorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool CorvaneAudioProcessor::acceptsMidi() const { return false; }
bool CorvaneAudioProcessor::producesMidi() const { return false; }
bool CorvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor() { return editorFactory != nullptr ? editorFactory (*this) : nullptr; }
bool CorvaneAudioProcessor::hasEditor() const { return editorFactory != nullptr; }

int CorvaneAudioProcessor::getNumPrograms() { return 1; }
int CorvaneAudioProcessor::getCurrentProgram() { return 0; }
void CorvaneAudioProcessor::setCurrentProgram (int) {}
// The format publishes the single program in a program list, where it needs a name.
const juce::String CorvaneAudioProcessor::getProgramName (int index) { return index == 0 ? "Default" : juce::String(); }
void CorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void CorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = valueTreeState.copyState();

    if (const auto xml = state.createXml())
        StateBlock::writeXml (*xml, destData);
}

void CorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    const auto xml = StateBlock::readXml (data, (size_t) sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (valueTreeState.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);

    // A value that is no finite number would reach the signal chain as NaN or infinity: such a
    // parameter keeps its current value.
    for (auto child : newState)
    {
        if (! child.hasType ("PARAM") || StateBlock::isFiniteValueText (child.getProperty ("value").toString()))
            continue;

        if (auto* parameter = valueTreeState.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        else
            child.removeProperty ("value", nullptr);
    }

    // The framework binds each parameter to the last child whose "id" is the parameter's identifier,
    // whatever its tag. A section whose "id" names a parameter (a preset called "mix") must not take
    // that parameter over, so such sections move in front of the "PARAM" elements.
    for (int index = 0, sectionsMoved = 0; index < newState.getNumChildren(); ++index)
    {
        const auto child = newState.getChild (index);

        if (! child.hasType ("PARAM") && valueTreeState.getParameter (child.getProperty ("id").toString()) != nullptr)
            newState.moveChild (index, sectionsMoved++, nullptr);
    }

    valueTreeState.replaceState (newState);
}

void CorvaneAudioProcessor::copyStateToAbSlot (bool slotA)
{
    getStateInformation (slotA ? stateSlotA : stateSlotB);
}

void CorvaneAudioProcessor::takeStateIntoBothAbSlots()
{
    getStateInformation (stateSlotA);
    getStateInformation (stateSlotB);
    stateSlotAActive = 1;
}

//==============================================================================
float CorvaneAudioProcessor::getDeliveredValue (const juce::String& parameterID)
{
    const auto* mirror = findMirror (parameterID);
    return mirror != nullptr ? mirror->load() : 0.0f;
}

void CorvaneAudioProcessor::deliverParameterChange (const juce::String& parameterID, float value)
{
    parameterChanged (parameterID, value);
}

juce::File CorvaneAudioProcessor::getPresetFolder() const { return presetFileManager.getPresetFolder(); }

juce::Array<juce::File> CorvaneAudioProcessor::listPresetFiles()
{
    auto files = presetFileManager.findPresetFiles ({});
    files = presetFileManager.moveDefaultToFront (files);
    files = presetFileManager.sortByName (files);
    files = presetFileManager.renumberPresets (files);
    return presetFileManager.updatePresetNames (files);
}

juce::MemoryBlock CorvaneAudioProcessor::loadPresetData (const juce::File& presetFile)
{
    return presetFileManager.loadPresetData ({ presetFile }, 0);
}

int CorvaneAudioProcessor::getPresetIndex() const noexcept { return (int) presetIndex.load(); }
void CorvaneAudioProcessor::setPresetIndex (int index) noexcept { presetIndex.exchange ((float) index); }

juce::Point<float> CorvaneAudioProcessor::getEditorSize() const noexcept { return { editorWidth, editorHeight }; }

void CorvaneAudioProcessor::setEditorSize (juce::Point<float> size) noexcept
{
    editorWidth = size.x;
    editorHeight = size.y;
}

int CorvaneAudioProcessor::getEditorSampleRate() const noexcept { return editorSampleRate; }
void CorvaneAudioProcessor::setEditorSampleRate (int sampleRate) noexcept { editorSampleRate = sampleRate; }

int CorvaneAudioProcessor::getParameterChangeCount() const noexcept { return parameterChangeCount.load(); }
void CorvaneAudioProcessor::resetParameterChangeCount() noexcept { parameterChangeCount = 0; }

SettingsFile& CorvaneAudioProcessor::getSettings() noexcept { return *settingsFile; }
const juce::String& CorvaneAudioProcessor::getWrapperName() const noexcept { return wrapperTypeName; }
const juce::String& CorvaneAudioProcessor::getOperatingSystemName() const noexcept { return operatingSystemName; }

//==============================================================================
bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOutput = layouts.getMainOutputChannelSet();

    if (mainOutput != juce::AudioChannelSet::mono() && mainOutput != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == mainOutput;
}

//==============================================================================
void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // A host that sends more samples than it announced gets them in blocks of the prepared size,
    // which is what every buffer and oversampler was sized for.
    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= blockSize)
    {
        processBlockSection (buffer, 0, numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += blockSize)
        processBlockSection (buffer, start, juce::jmin (blockSize, numSamples - start));
}

void CorvaneAudioProcessor::processBlockSection (juce::AudioBuffer<float>& buffer, int startSample, int n)
{
    const auto inputChannels = juce::jmin (getMainBusNumInputChannels(), buffer.getNumChannels());

    workBuffer.setSize (inputChannels, n, false, false, true);
    workBuffer.clear();

    for (int channel = 0; channel < inputChannels; ++channel)
        workBuffer.copyFrom (channel, 0, buffer, channel, startSample, n);

    const auto sidechainChannels = getBusCount (true) > 1
                                       ? juce::jmin (getChannelCountOfBus (true, 1), buffer.getNumChannels() - inputChannels)
                                       : 0;

    sidechainBuffer.setSize (juce::jmax (0, sidechainChannels), n, false, false, true);
    sidechainBuffer.clear();

    for (int channel = 0; channel < sidechainChannels; ++channel)
        sidechainBuffer.copyFrom (channel, 0, buffer, inputChannels + channel, startSample, n);

    advanceFrequencies();

    dryInputBuffer.makeCopyOf (workBuffer, true);

    if (wetPolarityInverted.load() != 0.0f)
        workBuffer.applyGain (-1.0f);

    const auto active = activeState.load();
    const auto previous = previousActiveState.load();

    // A block without samples can carry no crossfade: the switch waits for the next real block.
    if (n > 0)
    {
        if (active > 0.5f && previous > 0.5f)
        {
            processChain (workBuffer);
        }
        else if (active > 0.5f && previous < 0.5f)
        {
            fadeBuffer.makeCopyOf (workBuffer, true);
            processChain (workBuffer);
            crossfadeInto (fadeBuffer, workBuffer);
        }
        else if (active < 0.5f && previous > 0.5f)
        {
            fadeBuffer.makeCopyOf (workBuffer, true);
            processChain (fadeBuffer);
            crossfadeInto (fadeBuffer, workBuffer);
        }
        else
        {
            // Bypassed, the output is the input; an A/B switch asked for meanwhile still comes due.
            abSwitchRamp.getNextValue (n);
        }

        rampedBlockCount.fetch_add (1);

        previousActiveState.exchange (active);
    }

    for (int channel = 0; channel < inputChannels; ++channel)
        buffer.copyFrom (channel, startSample, workBuffer, channel, 0, n);
}

void CorvaneAudioProcessor::processChain (juce::AudioBuffer<float>& wet)
{
    processEnvelopeFollowers();
    updateEnvelopeTargets (wet.getNumSamples());

    applyComponentDrift();

    if (! driveSection.isAfterDelay())
        driveSection.process (wet);

    stageA.process (wet);
    highPass.process (wet);
    processFilterCascade (wet);
    lowPass.process (wet);
    filterSaturation.process (wet);
    stageB.process (wet);
    outputSection.addDryBleedAndLimit (wet, dryInputBuffer);

    outputSection.processDelay (delayPosition.load() == 0.0f ? wet : dryInputBuffer);

    if (driveSection.isAfterDelay())
        driveSection.process (wet);

    outputSection.applyOutputGain (wet);

    // The crossfeed runs between the channels of a stereo bus while "range2" is on.
    if (getMainBusNumInputChannels() > 1 && band2Range.load() != 0.0f)
        outputSection.addCrossfeed (wet, driveAmount.load());

    driveSection.addHarmonicDifference (wet);

    // The dry path takes the latency the oversampled shaper stages add to the wet path.
    if (oversamplingOn.load() > 0.5f)
    {
        stageA.processDryDelay (dryInputBuffer);
        stageB.processDryDelay (dryInputBuffer);
    }

    outputSection.mixDryIntoWet (wet, dryInputBuffer);

    wet.applyGain (abSwitchRamp.getNextValue (wet.getNumSamples()));
}
