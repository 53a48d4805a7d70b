#include "CorvaneAudioProcessor.h"

#include "ParameterIDs.h"
#include "ParameterTextConversions.h"
#include "StateBlock.h"

namespace
{
    using namespace ParameterTextConversions;

    using ValueToText = juce::String (*) (float, int);
    using TextToValue = float (*) (const juce::String&);
    using Mirror = std::atomic<float> CorvaneAudioProcessor::*;
    using Limit = float CorvaneAudioProcessor::*;

    /** One host parameter: its identifier, name, range, label, conversions and the mirror that holds
        its default at layout time and its last delivered value afterwards. Rows whose limits are
        processor members name them; the others give their limits here. */
    struct ParameterRow
    {
        const juce::String& id;
        const char* name;
        float start, end, interval, skew;
        const char* label;
        ValueToText toText;
        TextToValue fromText;
        Mirror mirror;
        Limit startMember = nullptr, endMember = nullptr;
    };

    using P = CorvaneAudioProcessor;
    namespace ID = ParameterIDs;

    // clang-format off
    // The host lists the parameters in this order.
    const ParameterRow parameterTable[] {
        { ID::lcut,           "HPF",        20.0f,   7500.0f,  0.001f,    0.5f,  "",  frequencyToText,        frequencyFromText,        &P::lcut, &P::hpfMinFrequency, &P::hpfMaxFrequency },
        { ID::hcut,           "LPF",        40.0f,   24000.0f, 0.001f,    0.5f,  "",  frequencyToText,        frequencyFromText,        &P::hcut, &P::lpfMinFrequency, &P::lpfMaxFrequency },
        { ID::lcutstpslr,     "HPF Stp",    0.0f,    10.0f,    1.0f,      1.0f,  "",  hpfStepToText,          frequencyFromText,        &P::lcutstpslr },
        { ID::hcutstpslr,     "LPF Stp",    1.0f,    11.0f,    1.0f,      1.0f,  "",  lpfStepToText,          frequencyFromText,        &P::hcutstpslr },
        { ID::np1,            "N/P1",       20.0f,   20000.0f, 0.001f,    0.45f, "",  peakFrequencyToText,    frequencyFromText,        &P::np1 },
        { ID::np2,            "N/P2",       20.0f,   20000.0f, 0.001f,    0.45f, "",  peakFrequencyToText,    frequencyFromText,        &P::np2 },
        { ID::onoff,          "Bypass",     0.0f,    1.0f,     1.0f,      1.0f,  "",  bypassToText,           valueFromTextWithoutUnit, &P::activeState },
        { ID::rio1,           "N/P1 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  "",  activeToText,           valueFromTextWithoutUnit, &P::rio1 },
        { ID::rio2,           "N/P2 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  "",  activeToText,           valueFromTextWithoutUnit, &P::rio2 },
        { ID::range1,         "RNG1",       0.0f,    2.0f,     1.0f,      1.0f,  "",  rangeToText,            valueFromTextWithoutUnit, &P::range1 },
        { ID::range2,         "RNG2",       0.0f,    2.0f,     1.0f,      1.0f,  "",  rangeToText,            valueFromTextWithoutUnit, &P::range2 },
        { ID::np1st,          "N/P1 CRV",   0.0f,    5.0f,     1.0f,      1.0f,  "",  curveToText,            valueFromTextWithoutUnit, &P::np1st },
        { ID::np2st,          "N/P2 CRV",   0.0f,    5.0f,     1.0f,      1.0f,  "",  curveToText,            valueFromTextWithoutUnit, &P::np2st },
        { ID::patch,          "Preset#",    0.0f,    127.0f,   1.0f,      1.0f,  "",  presetNumberToText,     valueFromTextWithoutUnit, &P::presetIndex },
        { ID::mix,            "Mix",        0.0f,    1.0f,     0.001f,    1.0f,  "",  mixToText,              percentFromText,          &P::mix },
        { ID::lcutres,        "HPF RES",    0.3f,    10.0f,    0.00001f,  0.5f,  "",  resonanceToText,        valueFromText,            &P::lcutres, &P::hpfResRangeStart, &P::hpfResRangeEnd },
        { ID::hcutres,        "LPF RES",    0.3f,    10.0f,    0.00001f,  0.5f,  "",  resonanceToText,        valueFromText,            &P::hcutres, &P::lpfResRangeStart, &P::lpfResRangeEnd },
        { ID::moutvol,        "OUTPUT W",   -24.0f,  24.0f,    0.01f,     1.0f,  "",  decibelsToText,         valueFromText,            &P::moutvol },
        { ID::x2,             "OS ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  "",  switchToText,           valueFromTextWithoutUnit, &P::x2 },
        { ID::drive,          "DRV",        0.0f,    1.0f,     0.0001f,   1.0f,  "",  driveToText,            percentFromText,          &P::drive },
        { ID::attack,         "EF1 ATK",    0.25f,   1900.0f,  0.000001f, 0.3f,  "",  ef1AttackToText,        ef1AttackFromText,        &P::attack },
        { ID::release,        "EF1 REL",    5.0f,    1900.0f,  0.000001f, 0.5f,  "",  releaseToText,          releaseFromText,          &P::release },
        { ID::amount,         "EF1 AMT",    -1.0f,   1.0f,     0.0001f,   1.0f,  "",  ef1AmountToText,        amountFromText,           &P::amount },
        { ID::attack2,        "EF2 ATK",    0.25f,   2900.0f,  0.000001f, 0.3f,  "",  ef2AttackToText,        ef2AttackFromText,        &P::attack2 },
        { ID::release2,       "EF2 REL",    5.0f,    1900.0f,  0.000001f, 0.5f,  "",  releaseToText,          releaseFromText,          &P::release2 },
        { ID::amount2,        "EF2 AMT",    -1.0f,   1.0f,     0.001f,    1.0f,  "",  ef2AmountToText,        amountFromText,           &P::amount2 },
        { ID::envsw,          "EF1 ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  "",  ef1RouteToText,         valueFromTextWithoutUnit, &P::envsw },
        { ID::envsw2,         "EF2 ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  "",  ef2RouteToText,         valueFromTextWithoutUnit, &P::envsw2 },
        { ID::lconoff,        "HPF ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  "",  switchToText,           valueFromTextWithoutUnit, &P::lconoff },
        { ID::hconoff,        "LPF ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  "",  switchToText,           valueFromTextWithoutUnit, &P::hconoff },
        { ID::envsp1,         "EF1 SPEED",  0.0011f, 0.0015f,  0.0002f,   1.0f,  "",  envelopeSpeedToText,    envelopeSpeedFromText,    &P::envsp1 },
        { ID::envsp2,         "EF2 SPEED",  0.0011f, 0.0015f,  0.0002f,   1.0f,  "",  envelopeSpeedToText,    envelopeSpeedFromText,    &P::envsp2 },
        { ID::oversampletype, "OS TYPE",    0.0f,    2.0f,     1.0f,      1.0f,  "",  oversamplingTypeToText, valueFromTextWithoutUnit, &P::oversampletype },
        { ID::dphase,         "PHASE D",    0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::dphase },
        { ID::wphase,         "PHASE W",    0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::wphase },
        { ID::lcslope,        "HPF SLOPE",  0.0f,    2.0f,     1.0f,      1.0f,  "",  slopeToText,            valueFromText,            &P::lcslope },
        { ID::hcslope,        "LPF SLOPE",  0.0f,    2.0f,     1.0f,      1.0f,  "",  slopeToText,            valueFromText,            &P::hcslope },
        { ID::drvpos,         "DRV ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  " ", driveRouteToText,       valueFromTextWithoutUnit, &P::drvpos },
        { ID::range1sw,       "RNG1 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::range1sw },
        { ID::range2sw,       "RNG2 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::range2sw },
        { ID::overdrv,        "OD ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::overdrv },
        { ID::wetdly,         "DELAY",      0.0f,    99.0f,    1.0f,      1.0f,  " ", delayToText,            valueFromText,            &P::wetdly },
        { ID::sidechain,      "SC ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::sidechain },
        { ID::stepped,        "STEP ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  " ", integerToText,          valueFromTextWithoutUnit, &P::stepped },
        { ID::env1onoff,      "EF1 ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::env1onoff },
        { ID::env2onoff,      "EF2 ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::env2onoff },
        { ID::peaktype1,      "PEAK1",      0.0f,    1.0f,     1.0f,      1.0f,  " ", peakTypeToText,         valueFromTextWithoutUnit, &P::peaktype1 },
        { ID::peaktype2,      "PEAK2",      0.0f,    1.0f,     1.0f,      1.0f,  " ", peakTypeToText,         valueFromTextWithoutUnit, &P::peaktype2 },
        { ID::envtunelowcut,  "EF1 LEVEL",  -12.0f,  24.0f,    0.1f,      0.64f, "",  levelToText,            valueFromText,            &P::envtunelowcut },
        { ID::envtunehighcut, "EF2 LEVEL",  -12.0f,  24.0f,    0.1f,      0.64f, "",  levelToText,            valueFromText,            &P::envtunehighcut },
        { ID::mubtn,          "Mu",         0.0f,    1.0f,     1.0f,      1.0f,  "",  muToText,               valueFromText,            &P::mubtn },
        { ID::delaypos,       "Delay @ :",  0.0f,    1.0f,     1.0f,      1.0f,  "",  delayPositionToText,    valueFromText,            &P::delaypos },
    };
    // clang-format on

    static_assert (std::size (parameterTable) == 52, "the host sees exactly 52 parameters");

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
CorvaneAudioProcessor::CorvaneAudioProcessor()
    : CorvaneAudioProcessor (Folders {})
{
}

CorvaneAudioProcessor::CorvaneAudioProcessor (const Folders& folders)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , valueTreeState (*this, &undoManager, "Corvane", createParameterLayout())
    , presetFileManager (folders.presetFolder)
    , systemConfig (std::make_unique<SystemConfig> (folders.settingsFolder))
{
    for (const auto& row : parameterTable)
        valueTreeState.addParameterListener (row.id, this);

    loadStartupPreset();

    wrapperTypeName = getWrapperTypeName (wrapperType);
    operatingSystemName = juce::SystemStats::getOperatingSystemName();
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    for (const auto& row : parameterTable)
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

    getStateInformation (stateSlotA);
    getStateInformation (stateSlotB);
    stateSlotAActive = 1;
}

juce::AudioProcessorValueTreeState::ParameterLayout CorvaneAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : parameterTable)
    {
        const auto start = row.startMember != nullptr ? this->*row.startMember : row.start;
        const auto end = row.endMember != nullptr ? this->*row.endMember : row.end;

        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { row.id },
            juce::translate (row.name),
            juce::NormalisableRange<float> (start, end, row.interval, row.skew, false),
            (this->*row.mirror).load(),
            juce::AudioParameterFloatAttributes()
                .withLabel (row.label)
                .withCategory (juce::AudioProcessorParameter::genericParameter)
                .withStringFromValueFunction (row.toText)
                .withValueFromStringFunction (row.fromText)));
    }

    return layout;
}

std::atomic<float>* CorvaneAudioProcessor::findMirror (const juce::String& parameterID) noexcept
{
    for (const auto& row : parameterTable)
        if (row.id == parameterID)
            return &(this->*row.mirror);

    return nullptr;
}

juce::String CorvaneAudioProcessor::getWrapperTypeName (juce::AudioProcessor::WrapperType type)
{
    for (const auto& [wrapper, name] : wrapperTypeNames)
        if (wrapper == type)
            return name;

    return {};
}

//==============================================================================
const juce::String CorvaneAudioProcessor::getName() const { return "Corvane"; }

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    sampleRateHz = (int) sampleRate;
    blockSize = samplesPerBlock;
}

void CorvaneAudioProcessor::releaseResources() {}

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Only the main output carries sound; clear whatever output channel has no input behind it.
    const auto numInputs = getMainBusNumInputChannels();

    for (auto channel = numInputs; channel < getMainBusNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double CorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool CorvaneAudioProcessor::acceptsMidi() const { return false; }
bool CorvaneAudioProcessor::producesMidi() const { return false; }
bool CorvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool CorvaneAudioProcessor::hasEditor() const { return true; }

int CorvaneAudioProcessor::getNumPrograms() { return 1; }
int CorvaneAudioProcessor::getCurrentProgram() { return 0; }
void CorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String CorvaneAudioProcessor::getProgramName (int) { return {}; }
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

//==============================================================================
bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOutput = layouts.getMainOutputChannelSet();

    if (mainOutput != juce::AudioChannelSet::mono() && mainOutput != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == mainOutput;
}

void CorvaneAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Counted for the editor's preset-modified marker.
    if (++parameterChangeCount > 250)
        parameterChangeCount = 250;

    if (parameterID == ParameterIDs::hcut)
        newValue = juce::jmin (newValue, lpfMaxFrequency);

    if (auto* mirror = findMirror (parameterID))
        mirror->exchange (newValue);
}

void CorvaneAudioProcessor::timerCallback (int) {}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
