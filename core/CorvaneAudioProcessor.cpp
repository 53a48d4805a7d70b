#include "CorvaneAudioProcessor.h"

#include "ParameterIDs.h"
#include "ParameterTextConversions.h"
#include "StateBlock.h"

#include "dsp/Crossfade.h"
#include "dsp/DryMix.h"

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

// Notch and peak curves: the Q for each curve and slope of the neighbouring cutoff filter
// ("12dB", "24dB", "18dB"). A notch takes its first Q with the "BP" peak type, its second with "Bell".
struct CurveQ
{
    float q, bellQ;
};

const CurveQ notchPeakCurves[6][3] {
    { { 8.0f, 2.871f }, { 15.0f, 4.783f }, { 20.0f, 3.827f } },
    { { 4.36f, 1.414f }, { 5.76f, 2.355f }, { 11.54f, 1.884f } },
    { { 1.414f, 0.667f }, { 2.871f, 1.111f }, { 2.0f, 0.889f } },
    { { 0.9f, 0.9f }, { 1.8f, 1.8f }, { 1.2f, 1.2f } },
    { { 3.3f, 3.3f }, { 6.6f, 6.6f }, { 5.0f, 5.0f } },
    { { 8.5f, 8.5f }, { 15.0f, 15.0f }, { 10.0f, 10.0f } },
};

// The stepped cutoffs: a frequency below "below" snaps to "frequency".
struct Step
{
    double below, frequency;
};

const Step hpfStepTable[] {
    { 45.0, 20.0 },
    { 85.0, 70.0 },
    { 125.0, 100.0 },
    { 200.0, 150.0 },
    { 375.0, 250.0 },
    { 750.0, 500.0 },
    { 1500.0, 1000.0 },
    { 2500.0, 2000.0 },
    { 4000.0, 3000.0 },
    { 6250.0, 5000.0 },
};

const Step lpfStepTable[] {
    { 250.0, 250.0 },
    { 750.0, 500.0 },
    { 1500.0, 1000.0 },
    { 2500.0, 2000.0 },
    { 3500.0, 3000.0 },
    { 4500.0, 4000.0 },
    { 5500.0, 5000.0 },
    { 6500.0, 6000.0 },
    { 9000.0, 8000.0 },
    { 15000.0, 10000.0 },
};

// Each drive shaper takes a share of the drive, so their curves spread.
const std::array<float, 6> driveSpreadFactors { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };

/** A value as its parameter reports it to the host: limited to the parameter's range. Some mirrors
    start outside their range and keep that value until the first change arrives. */
float asReported (const juce::String& parameterID, float value)
{
    for (const auto& row : parameterTable)
        if (row.id == parameterID)
            return juce::jlimit (row.start, row.end, value);

    return value;
}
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

    applyInitialSignalSettings();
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
// The change handlers in dispatch order. A mirror store is an atomic exchange; raiseChangeCount()
// is a handler's own extra count, on top of the capped one every delivery makes.
const CorvaneAudioProcessor::ParameterHandler CorvaneAudioProcessor::parameterHandlers[] {
    { ID::lcut, [] (P& p, float v)
      {
          p.lcut.exchange (v);
          if (p.stepped.load() == 0.0f)
              p.hpfFrequencySmoother.setTargetValue (v);
          else
              p.hpfFrequencySmoother.setCurrentAndTargetValue (v);
          p.hpfBaseFrequency = v;
      } },
    { ID::lcutstpslr, [] (P& p, float v)
      { p.lcutstpslr.exchange (v); } },
    { ID::hcutstpslr, [] (P& p, float v)
      { p.hcutstpslr.exchange (v); } },
    { ID::hcut, [] (P& p, float v)
      {
          const auto f = juce::jmin (p.lpfMaxFrequency, v);
          p.hcut.exchange (f);
          if (p.stepped.load() == 0.0f)
              p.lpfFrequencySmoother.setTargetValue (f);
          else
              p.lpfFrequencySmoother.setCurrentAndTargetValue (f);
          p.lpfBaseFrequency = f;
      } },
    { ID::np1, [] (P& p, float v)
      {
          p.np1.exchange (v);
          p.np1FrequencySmoother.setTargetValue (v);
          p.np1BaseFrequency = v;
      } },
    { ID::np2, [] (P& p, float v)
      {
          p.np2.exchange (v);
          p.np2FrequencySmoother.setTargetValue (v);
          p.np2BaseFrequency = v;
      } },
    { ID::onoff, [] (P& p, float v)
      {
          p.activeState.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::oversampletype);
      } },
    { ID::rio1, [] (P& p, float v)
      {
          p.rio1.exchange (v);
          p.notchPeakFilters.setNotchPeak1Bypassed (v < 0.5f);
          p.raiseChangeCount();
      } },
    { ID::rio2, [] (P& p, float v)
      {
          p.rio2.exchange (v);
          p.notchPeakFilters.setNotchPeak2Bypassed (v < 0.5f);
          p.raiseChangeCount();
      } },
    { ID::range1, [] (P& p, float v)
      {
          p.range1.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::np1);
          p.np1BaseFrequency = p.np1.load();
      } },
    { ID::range2, [] (P& p, float v)
      {
          p.range2.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::np2);
          p.np2BaseFrequency = p.np2.load();
      } },
    { ID::np1st, [] (P& p, float v)
      { p.applyNotchPeakCurve (1, v); } },
    { ID::np2st, [] (P& p, float v)
      { p.applyNotchPeakCurve (2, v); } },
    { ID::patch, [] (P& p, float v)
      {
          p.presetIndex.exchange (v);
          p.raiseChangeCount();
      } },
    { ID::mix, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.mix.exchange (v);
          setDryMix (*p.dryWetStage, v);
      } },
    { ID::lcutres, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.lcutres.exchange (v);
          for (auto& filter : p.hpfFilters)
              filter.setResonance (v);
          p.updateHpfResonance (p.sampleRateHz, p.hpfBaseFrequency);
          p.applyResonanceShaperDrive (v, p.hpfResRangeEnd);
      } },
    { ID::hcutres, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.hcutres.exchange (v);
          for (auto& filter : p.lpfFilters)
              filter.setResonance (v);
          p.lpfBaseFrequency = juce::jlimit (p.lpfMinFrequency, p.lpfMaxFrequency, p.lpfBaseFrequency.load());
          p.updateLpfResonance (p.sampleRateHz, p.lpfBaseFrequency);
          p.applyResonanceShaperDrive (v, p.lpfResRangeEnd);
      } },
    { ID::moutvol, [] (P& p, float v)
      {
          p.moutvol.exchange (v);
          p.wetOutputGain->setGain (juce::Decibels::decibelsToGain (v, -100.0f));
      } },
    { ID::x2, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.x2.exchange (v);
          p.updateOversampling();
      } },
    { ID::oversampletype, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.oversampletype.exchange (v);
          p.updateOversampling();
      } },
    { ID::drive, [] (P& p, float v)
      { p.applyDriveSettings (v); } },
    { ID::attack, [] (P& p, float v)
      {
          p.attack.exchange (v);
          p.ef1Dynamics->setAttack (2000.0 - asReported (ID::attack, v));
          p.ef1Dynamics->update();
      } },
    { ID::release, [] (P& p, float v)
      {
          p.release.exchange (v);
          p.ef1Dynamics->setRelease (asReported (ID::release, v));
          p.ef1Dynamics->update();
      } },
    { ID::amount, [] (P& p, float v)
      {
          p.amount.exchange (v);
          p.ef1Direction = v > 0.0f ? 1 : -1;
          p.ef1Dynamics->setThreshold (-50.0);
          p.ef1Dynamics->update();
      } },
    { ID::attack2, [] (P& p, float v)
      {
          p.attack2.exchange (v);
          p.ef2Dynamics->setAttack (3000.0 - asReported (ID::attack2, v));
          p.ef2Dynamics->update();
      } },
    { ID::release2, [] (P& p, float v)
      {
          p.release2.exchange (v);
          p.ef2Dynamics->setRelease (asReported (ID::release2, v));
          p.ef2Dynamics->update();
      } },
    { ID::amount2, [] (P& p, float v)
      {
          p.amount2.exchange (v);
          p.ef2Direction = v > 0.0f ? 1 : -1;
          p.ef2Dynamics->setThreshold (-50.0);
          p.ef2Dynamics->update();
      } },
    { ID::envtunehighcut, [] (P& p, float v)
      { p.envtunehighcut.exchange (v); } },
    { ID::envtunelowcut, [] (P& p, float v)
      { p.envtunelowcut.exchange (v); } },
    { ID::envsw, [] (P& p, float v)
      {
          p.envsw.exchange (v);
          p.hpfFrequencySmoother.setCurrentAndTargetValue (p.lcut.load());
          p.np1FrequencySmoother.setCurrentAndTargetValue (p.np1.load());
          p.redeliver (p.envsw.load() == 0.0f ? ID::lcut : ID::np1);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::envsw2, [] (P& p, float v)
      {
          p.envsw2.exchange (v);
          p.np2FrequencySmoother.setCurrentAndTargetValue (p.np2.load());
          p.lpfFrequencySmoother.setCurrentAndTargetValue (p.hcut.load());
          p.redeliver (p.envsw2.load() == 0.0f ? ID::hcut : ID::np2);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::lconoff, [] (P& p, float v)
      {
          p.lconoff.exchange (v);
          p.redeliver (ID::lcslope);
      } },
    { ID::hconoff, [] (P& p, float v)
      {
          p.hconoff.exchange (v);
          p.redeliver (ID::hcslope);
      } },
    { ID::envsp1, [] (P& p, float v)
      {
          p.envsp1.exchange (v);
          p.updateRampLengths ((int) p.getSampleRate());
      } },
    { ID::envsp2, [] (P& p, float v)
      {
          p.envsp2.exchange (v);
          p.updateRampLengths ((int) p.getSampleRate());
      } },
    { ID::dphase, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.dphase.exchange (v);
      } },
    { ID::wphase, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.wphase.exchange (v);
      } },
    { ID::lcslope, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.lcslope.exchange (v);
          p.notchPeakFilters.setHighPassBypassed (! (p.lconoff.load() != 0.0f && p.lcslope.load() == 2.0f));
          p.redeliver (ID::np1st);
      } },
    { ID::hcslope, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.hcslope.exchange (v);
          p.updateHpfResonance (p.sampleRateHz, p.hpfBaseFrequency);
          p.updateLpfResonance (p.sampleRateHz, p.lpfBaseFrequency);
          p.notchPeakFilters.setLowPassBypassed (! (p.hconoff.load() != 0.0f && p.hcslope.load() == 2.0f));
          p.redeliver (ID::np2st);
      } },
    { ID::drvpos, [] (P& p, float v)
      { p.drvpos.exchange (v); } },
    { ID::range1sw, [] (P& p, float v)
      { p.range1sw.exchange (v); } },
    { ID::range2sw, [] (P& p, float v)
      { p.range2sw.exchange (v); } },
    { ID::overdrv, [] (P& p, float v)
      { p.overdrv.exchange (v); } },
    { ID::wetdly, [] (P& p, float v)
      {
          p.wetdly.exchange (v);
          p.outputDelay.setDelay (p.sampleRateHz * (v / 1000.0f));
      } },
    { ID::sidechain, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.sidechain.exchange (v);
      } },
    { ID::stepped, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.stepped.exchange (v);
          p.redeliver (ID::lcut);
      } },
    { ID::env1onoff, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.env1onoff.exchange (v);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::env2onoff, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.env2onoff.exchange (v);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::peaktype1, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.peaktype1.exchange (v);
          p.redeliver (ID::np1st);
      } },
    { ID::peaktype2, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.peaktype2.exchange (v);
          p.redeliver (ID::np2st);
      } },
    { ID::mubtn, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.mubtn.exchange (v);
          p.updateRampLengths ((int) p.getSampleRate());
          p.redeliver (ID::np1st);
          p.redeliver (ID::np2st);
      } },
    { ID::delaypos, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.delaypos.exchange (v);
      } },
};

//==============================================================================
void CorvaneAudioProcessor::applyInitialSignalSettings()
{
    const auto setUp = [] (M_417& shaper, bool sineCurve)
    {
        shaper.clearInputs();
        shaper.reset();
        shaper.setSineCurve (sineCurve);
    };

    setUp (*stageAShaper, true);
    stageAShaper->setDrive (0.1f);

    for (size_t i = 0; i < stageBShapers.size(); ++i)
    {
        setUp (*stageBShapers[i], false);
        stageBShapers[i]->setDrive (stageBShaperDrives[i]);
    }

    setUp (*filterSaturationShaper, false);
    filterSaturationShaper->setDrive (filterSaturationDrive);

    setUp (*resonanceShaper, false);
    for (auto& shaper : driveShapers)
        setUp (*shaper, false);

    notchPeakFilters.setHighPassBypassed (false);
    notchPeakFilters.setLowPassBypassed (false);

    for (auto& filter : hpfFilters)
    {
        filter.reset();
        filter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    }

    for (auto& filter : lpfFilters)
    {
        filter.reset();
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    }

    outputLimiter.reset();
    outputLimiter.setThreshold (-0.5f);
    outputLimiter.update();
    outputLimiter.setRelease (1.0f);
    outputLimiter.update();

    for (auto* dynamics : { ef1Limiter.get(), ef2Limiter.get(), ef1Dynamics.get(), ef2Dynamics.get() })
        dynamics->reset();

    applyFollowerTimes();

    crossfeedLowPass.reset();
    crossfeedLowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    crossfeedHighPass.reset();
    crossfeedHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);

    setUp (*crossfeedShaper, false);
    crossfeedShaper->setDrive (0.606f);

    resetHarmonicShapers();

    notchPeakFilters.prepare (sampleRateHz, blockSize, 1);
}

void CorvaneAudioProcessor::applyFollowerTimes()
{
    // The followers run with the times the host sees, not with the mirrors' raw construction values:
    // with equal attack and release times a detector counts as releasing on every sample, and a
    // releasing follower holds its cutoff where it is.
    ef1Dynamics->setAttack (2000.0 - asReported (ID::attack, attack.load()));
    ef1Dynamics->setRelease (asReported (ID::release, release.load()));
    ef1Dynamics->update();

    ef2Dynamics->setAttack (3000.0 - asReported (ID::attack2, attack2.load()));
    ef2Dynamics->setRelease (asReported (ID::release2, release2.load()));
    ef2Dynamics->update();
}

std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3> CorvaneAudioProcessor::createOversamplers() const
{
    const auto channels = (size_t) juce::jmax (1, getMainBusNumInputChannels());
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3> oversamplers;

    for (size_t i = 0; i < oversamplers.size(); ++i)
        oversamplers[i] = std::make_unique<juce::dsp::Oversampling<float>> (
            channels,
            i + 1,
            juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
            true,
            false);

    return oversamplers;
}

//==============================================================================
void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const juce::ScopedLock lock (getCallbackLock());

    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    const auto inputChannels = juce::jmax (0, getMainBusNumInputChannels());
    const auto outputChannels = juce::jmax (0, getMainBusNumOutputChannels());
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) inputChannels };

    dspContext.setSampleRate (sampleRate);
    dspContext.setRateDivisor (1);

    sampleRateHz = (int) sampleRate;
    blockSize = samplesPerBlock;

    configureSaturationCircuit1 (sampleRateHz, blockSize);
    configureCompressorCircuit (sampleRateHz, blockSize);
    configureSaturationCircuit2 (sampleRateHz, blockSize);
    configureSaturationCircuit3 (sampleRateHz, blockSize);
    configureSaturationCircuit4 (sampleRateHz, blockSize);

    // The low-pass cutoff stays below the Nyquist frequency (20000 Hz at 44100 Hz).
    const auto nyquistLimit = getSampleRate() / (double) 2.205f;
    if (hcut.load() > nyquistLimit)
        hcut.exchange ((float) nyquistLimit);
    if (hcut.load() > lpfMaxFrequency)
        hcut.exchange (lpfMaxFrequency);

    lpfBaseFrequency = hcut.load();
    hpfBaseFrequency = lcut.load();
    np1BaseFrequency = np1.load();
    np2BaseFrequency = np2.load();

    dryWetStage->prepare (sampleRate, blockSize, inputChannels);
    setDryMix (*dryWetStage, mix.load());

    prepareHpfPair (sampleRateHz, blockSize);
    setHpfPairCutoff (lcut.load());
    prepareLpfPair (sampleRateHz, blockSize);
    setLpfPairCutoff (hcut.load());
    prepareFixedFilters (sampleRateHz, blockSize);

    notchPeakFilters.prepare (sampleRate, blockSize, inputChannels);
    notchPeakFilters.setHighPass (limitBelowNyquist (lcut.load()));
    setHpfPairCutoff (lcut.load());
    notchPeakFilters.setLowPass (limitBelowNyquist (hcut.load()));
    setLpfPairCutoff (hcut.load());

    notchPeakFilters.setNotchPeak1 (limitBelowNyquist (np1.load()), (unsigned int) np1CurveType.load(), 5.0f, (int) peaktype1.load() != 0, (int) mubtn.load() != 0);
    notchPeakFilters.setNotchPeak2 (limitBelowNyquist (np2.load()), (unsigned int) np2CurveType.load(), 5.0f, (int) peaktype2.load() != 0, (int) mubtn.load() != 0);
    notchPeakFilters.setNotchPeak1Bypassed (rio1.load() < 0.5f);
    notchPeakFilters.setNotchPeak2Bypassed (rio2.load() < 0.5f);

    updateRampLengths (sampleRateHz);

    for (auto* limiter : { ef1Limiter.get(), ef2Limiter.get() })
    {
        limiter->prepare (spec);
        limiter->setThreshold (-30.0);
        limiter->update();
        limiter->setAttack (1.0);
        limiter->update();
        limiter->setRelease (1.0);
        limiter->update();
        limiter->setRatio (80.0);
        limiter->update();
    }

    ef1Dynamics->prepare (spec);
    parameterChanged (ParameterIDs::amount, amount.load());
    ef1Dynamics->setRatio (5000.0);
    ef1Dynamics->update();

    ef2Dynamics->prepare (spec);
    parameterChanged (ParameterIDs::amount2, amount2.load());
    ef2Dynamics->setRatio (5000.0);
    ef2Dynamics->update();

    applyFollowerTimes();

    applyResonanceShaperDrive (hcutres.load(), lpfResRangeEnd);

    wetOutputGain->setGainImmediately (moutvol.load() > -100.0f ? std::pow (10.0f, 0.05f * moutvol.load()) : 0.0f);

    const auto driveRampSteps = (int) std::floor (sampleRate * (double) 0.1f);

    outputLimiter.prepare (spec);

    for (auto* oversamplers : { &oversamplersA, &oversamplersB })
        for (size_t i = 0; i < oversamplers->size(); ++i)
            (*oversamplers)[i]->initProcessing ((size_t) blockSize << (i + 1));

    for (auto* own : { ownOversamplerA.get(), ownOversamplerB.get() })
    {
        own->setFactor (2.0f);
        own->prepare ((float) sampleRate, blockSize, inputChannels);
    }

    for (auto* oversampled : { &ownOversampledBufferA, &ownOversampledBufferB })
        if (oversampled->getNumChannels() != outputChannels || oversampled->getNumSamples() != blockSize * 2)
            oversampled->setSize (outputChannels, blockSize * 2);

    // The latency lines are sized for the longest latency once here, so that switching the
    // oversampling while the plug-in runs never allocates.
    auto longestLatency = ownOversamplerLatency;
    for (auto& oversampler : oversamplersA)
        longestLatency = juce::jmax (longestLatency, (int) oversampler->getLatencyInSamples());
    latencyDelayA.prepareWithDelaySamples (spec, longestLatency);
    latencyDelayB.prepareWithDelaySamples (spec, longestLatency);

    updateOversampling();

    updateDriveSpread (drive.load());

    driveLevelSmoother.reset (driveRampSteps);
    driveLevelSmoother.setCurrentAndTargetValue (0.0f);

    outputDelay.prepare (spec);

    prepareHpfResonance (sampleRateHz, blockSize, inputChannels);
    prepareLpfResonance (sampleRateHz, blockSize, inputChannels);

    updateHarmonicDrive();

    for (const auto* id : { &ParameterIDs::hcut, &ParameterIDs::lcut, &ParameterIDs::np1, &ParameterIDs::np2, &ParameterIDs::envsw, &ParameterIDs::envsw2, &ParameterIDs::amount, &ParameterIDs::amount2, &ParameterIDs::np1st, &ParameterIDs::np2st, &ParameterIDs::lcslope, &ParameterIDs::hcslope })
        redeliver (*id);

    abSwitchRamp.prepare ({ (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) inputChannels });
    abSwitchRamp.setRampSeconds (0.000125f);
    abSwitchRamp.setReturnMode();

    const auto bufferChannels = juce::jmax (1, inputChannels, outputChannels);
    prepareBlockBuffers (bufferChannels, blockSize);
}

void CorvaneAudioProcessor::prepareBlockBuffers (int numChannels, int numSamples)
{
    const auto sidechainChannels = getBusCount (true) > 1 ? juce::jmax (0, getChannelCountOfBus (true, 1)) : 0;

    for (auto* buffer : { &workBuffer, &fadeBuffer, &dryInputBuffer, &filterSaturationBuffer, &dryBleedBuffer, &crossfeedBuffer, &harmonicBufferA, &harmonicBufferB, &circuitBuffers[0], &circuitBuffers[1], &circuitBuffers[2] })
        buffer->setSize (numChannels, numSamples, false, true, true);

    sidechainBuffer.setSize (juce::jmax (1, sidechainChannels), numSamples, false, true, true);

    for (auto* detector : { &ef1DetectorBuffer, &ef2DetectorBuffer })
        detector->setSize (juce::jmax (numChannels, sidechainChannels), numSamples, false, true, true);
}

//==============================================================================
std::unique_ptr<SaturationCircuit> CorvaneAudioProcessor::createSaturationCircuit() const
{
    return std::make_unique<SaturationCircuit> (44100, getMainBusNumInputChannels(), getMainBusNumOutputChannels());
}

void CorvaneAudioProcessor::configureSaturationCircuit (SaturationCircuit& circuit, size_t index, int sampleRate, int samplesPerBlock)
{
    const auto inputChannels = getMainBusNumInputChannels();
    const auto outputChannels = getMainBusNumOutputChannels();

    circuit.setSampleRate (sampleRate);
    circuit.setNumChannels (outputChannels);
    circuit.setBlockSize (samplesPerBlock);
    circuit.prepare (sampleRate, samplesPerBlock, inputChannels, outputChannels);

    const auto g = [] (float exponent)
    { return std::pow (10.0f, exponent); };
    const auto s = g (-0.95f);
    const auto l = g (0.3f) - s;
    const auto d = drive.load(), m = mix.load();

    // "store" writes a key's setting without applying it, "set" applies it; circuit 4 works in mid/side.
    enum Kind
    {
        skip,
        store,
        set
    };

    struct Setting
    {
        const char* key;
        std::array<Kind, 4> kinds;
        std::array<float, 4> values;
    };

    constexpr std::array<Kind, 4> stored { store, store, store, store }, applied { set, set, set, set };

    // clang-format off
    const Setting settings[] {
        { "midside",   { skip, skip, skip, set }, { 0.0f, 0.0f, 0.0f, 2.0f } },
        { "insatlog",  stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "phase",     stored,  { 1.0f, 0.0f, 1.0f, 0.0f } },
        { "revbtn",    stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "satorder",  stored,  { 1.0f, 0.0f, 0.0f, 0.0f } },
        { "lpbtn",     applied, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "hpbtn",     applied, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { "dihp",      applied, { 71.0f, 71.0f, 71.0f, 71.0f } },
        { "hshbtn",    stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "lshbtn",    stored,  { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "hpfreq",    applied, { 361.0f, 150.0f, 150.0f, 150.0f } },
        { "hpgain",    applied, { l * 0.74f / 10.0f + s, l * 9.05f / 10.0f + s, l * 9.05f / 10.0f + s, l * 9.05f / 10.0f + s } },
        { "sechpbtn",  stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "sechpfreq", applied, { 5000.0f, 5000.0f, 5000.0f, 5000.0f } },
        { "sechpgain", applied, { l * 0.0f / 10.0f + s, l * 10.0f / 10.0f + s, l * 6.2f / 10.0f + s, l * 10.0f / 10.0f + s } },
        { "classAB",   applied, { d * 0.8f + 0.7f, 0.978f, 0.723f, 1.5f } },
        { "trim",      applied, { g (0.6f), g (0.6f), g (0.2855f), g (0.296f) } },
        { "outvol",    applied, { g (-0.934f), g (-1.2f), g (-1.2f), g (-1.2f) } },
        { "mix",       applied, { m, m, m, m } },
    };
    // clang-format on

    for (const auto& setting : settings)
    {
        if (setting.kinds[index] == store)
            circuit.storeParameter (setting.key, setting.values[index]);
        else if (setting.kinds[index] == set)
            circuit.setParameter (setting.key, setting.values[index]);
    }
}

void CorvaneAudioProcessor::configureSaturationCircuit1 (int sampleRate, int samplesPerBlock) { configureSaturationCircuit (*saturationCircuit1, 0, sampleRate, samplesPerBlock); }
void CorvaneAudioProcessor::configureSaturationCircuit2 (int sampleRate, int samplesPerBlock) { configureSaturationCircuit (*saturationCircuit2, 1, sampleRate, samplesPerBlock); }
void CorvaneAudioProcessor::configureSaturationCircuit3 (int sampleRate, int samplesPerBlock) { configureSaturationCircuit (*saturationCircuit3, 2, sampleRate, samplesPerBlock); }
void CorvaneAudioProcessor::configureSaturationCircuit4 (int sampleRate, int samplesPerBlock) { configureSaturationCircuit (*saturationCircuit4, 3, sampleRate, samplesPerBlock); }

void CorvaneAudioProcessor::configureCompressorCircuit (int sampleRate, int samplesPerBlock)
{
    auto& circuit = *compressorCircuit;
    const auto inputChannels = getMainBusNumInputChannels();
    const auto outputChannels = getMainBusNumOutputChannels();

    circuit.setSampleRate (sampleRate);
    circuit.setNumInputChannels (inputChannels);
    circuit.setNumOutputChannels (outputChannels);
    circuit.setBlockSize (samplesPerBlock);
    circuit.prepare (sampleRate, samplesPerBlock, inputChannels, outputChannels);

    const auto g = [] (float exponent)
    { return std::pow (10.0f, exponent); };
    const auto d = drive.load();

    circuit.setParameter ("link", 1.0f);
    circuit.reapplyFilterCutoffs();

    const std::pair<const char*, float> settings[] {
        { "rls", d * 0.000989f + 0.000011f },
        { "attck", 0.001083f - (d * 0.001539f + 0.000361f) },
        { "knee", 13.3f - d * 13.3f },
        { "ratio", 20.0f },
        { "trshld", -50.0f },
        { "invol", g (0.6f) },
        { "inclass", 2.0f },
        { "outvol", g (0.82f) },
        { "outclass", 1.0f },
        { "masvol", g (-0.385f) },
        { "clipper", 0.0f },
        { "mix", 0.0f },
    };

    for (const auto& [key, value] : settings)
        circuit.setParameter (key, value);
}

//==============================================================================
CorvaneAudioProcessor::OversamplingPath CorvaneAudioProcessor::getOversamplingPath() const noexcept
{
    if (x2.load() == 0.0f)
        return OversamplingPath::none;

    const auto type = oversampletype.load();

    if (type == 0.0f)
        return OversamplingPath::own;

    if (type == 1.0f)
        return OversamplingPath::juce2x;

    if (type == 2.0f)
    {
        if (sampleRateHz <= 48000)
            return OversamplingPath::juce8x;

        if (sampleRateHz == 88200 || sampleRateHz == 96000)
            return OversamplingPath::juce4x;
    }

    return OversamplingPath::none;
}

float CorvaneAudioProcessor::limitBelowNyquist (float frequency) const noexcept
{
    // Every frequency that reaches a filter stays below the Nyquist frequency, with the margin the
    // low-pass setting gets at preparation (20000 Hz at 44100 Hz): a state-variable or biquad filter
    // tuned above it turns unstable. Settings, smoothers and displays keep their own values.
    return juce::jmin (frequency, (float) (sampleRateHz / (double) 2.205f));
}

void CorvaneAudioProcessor::setLatencyDelay (BlockDelayLine& line, int samples)
{
    const juce::dsp::ProcessSpec spec { (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, getMainBusNumInputChannels()) };
    line.prepareWithDelaySamples (spec, samples);
    line.setDelaySamples (samples);
}

void CorvaneAudioProcessor::updateOversampling()
{
    // The dry path is delayed by exactly what the oversampled shaper stages add to the wet path, and
    // the host is told the same figure; both follow the path the shaper stages really take.
    auto latencyA = 0, latencyB = 0;

    const auto path = getOversamplingPath();

    switch (path)
    {
        case OversamplingPath::own:
            latencyA = latencyB = ownOversamplerLatency;
            break;

        case OversamplingPath::juce2x:
        case OversamplingPath::juce4x:
        case OversamplingPath::juce8x:
        {
            const auto index = (size_t) path - (size_t) OversamplingPath::juce2x;
            latencyA = (int) oversamplersA[index]->getLatencyInSamples();
            latencyB = (int) oversamplersB[index]->getLatencyInSamples();
            break;
        }

        case OversamplingPath::none:
            break;
    }

    setLatencyDelay (latencyDelayA, latencyA);
    setLatencyDelay (latencyDelayB, latencyB);
    setLatencySamples (latencyA + latencyB);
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

    for (auto* blockBuffer : { &dryInputBuffer, &filterSaturationBuffer, &dryBleedBuffer })
    {
        blockBuffer->setSize (inputChannels, n, false, false, true);
        blockBuffer->clear();
    }

    dryInputBuffer.makeCopyOf (workBuffer, true);

    if (wphase.load() != 0.0f)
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

        previousActiveState.exchange (active);
    }

    for (int channel = 0; channel < inputChannels; ++channel)
        buffer.copyFrom (channel, startSample, workBuffer, channel, 0, n);
}

void CorvaneAudioProcessor::advanceFrequencies()
{
    const auto hpf = hpfFrequencySmoother.getNextValue();

    if (hpf != appliedHpfFrequency)
    {
        const auto f = juce::jlimit (hpfMinFrequency, hpfMaxFrequency, hpf);
        notchPeakFilters.setHighPass (limitBelowNyquist (f));
        setHpfPairCutoff (f);
        updateHpfResonance (sampleRateHz, f);
        appliedHpfFrequency = f;
    }

    const auto lpf = lpfFrequencySmoother.getNextValue();

    if (lpf != appliedLpfFrequency)
    {
        const auto f = juce::jlimit (lpfMinFrequency, lpfMaxFrequency, lpf);
        notchPeakFilters.setLowPass (limitBelowNyquist (f));
        setLpfPairCutoff (f);
        updateLpfResonance (sampleRateHz, f);
        appliedLpfFrequency = f;
    }

    const auto np1Frequency = np1FrequencySmoother.getNextValue();

    if (np1Frequency != appliedNp1Frequency)
    {
        notchPeakFilters.setNotchPeak1 (limitBelowNyquist (np1Frequency), (unsigned int) np1CurveType.load(), np1Q, (int) peaktype1.load() != 0, (int) mubtn.load() != 0);
        appliedNp1Frequency = np1Frequency;
    }

    const auto np2Frequency = np2FrequencySmoother.getNextValue();

    if (np2Frequency != appliedNp2Frequency)
    {
        notchPeakFilters.setNotchPeak2 (limitBelowNyquist (np2Frequency), (unsigned int) np2CurveType.load(), np2Q, (int) peaktype2.load() != 0, (int) mubtn.load() != 0);
        appliedNp2Frequency = np2Frequency;
    }

    hpfDisplayFrequency = hpfFrequencySmoother.getCurrentValue();
    lpfDisplayFrequency = lpfFrequencySmoother.getCurrentValue();
    np1DisplayFrequency = np1FrequencySmoother.getCurrentValue();
    np2DisplayFrequency = np2FrequencySmoother.getCurrentValue();
}

//==============================================================================
void CorvaneAudioProcessor::processChain (juce::AudioBuffer<float>& wet)
{
    const auto numChannels = wet.getNumChannels();
    const auto numSamples = wet.getNumSamples();

    processEnvelopeFollowers();
    updateEnvelopeTargets (numSamples);

    applyComponentDrift();

    if (drvpos.load() == 0.0f)
        processDriveBlock (wet);

    processShaperStageA (wet);

    if (lconoff.load() != 0.0f)
    {
        switch ((int) lcslope.load())
        {
            case 0:
                processHpfSingle (wet);
                break;
            case 1:
                processHpfPair (wet);
                break;
            case 2:
                hpfResonance->process (wet);
                break;
            default:
                break;
        }
    }

    notchPeakFilters.process (wet);

    if (hconoff.load() != 0.0f)
    {
        switch ((int) hcslope.load())
        {
            case 0:
                processLpfSingle (wet);
                break;
            case 1:
                processLpfPair (wet);
                break;
            case 2:
                lpfResonance->process (wet);
                break;
            default:
                break;
        }
    }

    filterSaturationBuffer.makeCopyOf (wet, true);
    processFilterSaturation (filterSaturationBuffer);
    filterSaturationBuffer.applyGain (0.031622775f); // -30 dB

    for (int channel = 0; channel < numChannels; ++channel)
        wet.addFrom (channel, 0, filterSaturationBuffer, channel, 0, numSamples);

    wet.applyGain (0.92257142f);

    processShaperStageB (wet);

    dryBleedBuffer.makeCopyOf (dryInputBuffer, true);

    for (int channel = 0; channel < juce::jmin (numChannels, dryBleedBuffer.getNumChannels()); ++channel)
        wet.addFrom (channel, 0, dryBleedBuffer, channel, 0, numSamples, juce::Decibels::decibelsToGain (-55.0f, -100.0f));

    wet.applyGain (0.90157115f);
    wet.applyGain (0.63095737f);
    outputLimiter.process (juce::dsp::AudioBlock<float> (wet));

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::clip (wet.getWritePointer (channel), wet.getReadPointer (channel), -5.5f, 5.5f, numSamples);

    processOutputDelay (delaypos.load() == 0.0f ? wet : dryInputBuffer);

    if (drvpos.load() != 0.0f)
        processDriveBlock (wet);

    wetOutputGain->applyTo (wet);

    if (getMainBusNumInputChannels() > 1 && range2.load() != 0.0f)
    {
        crossfeedBuffer.makeCopyOf (wet, true);
        processCrossfeedShaper (crossfeedBuffer);

        juce::dsp::AudioBlock<float> crossfeedBlock (crossfeedBuffer);
        crossfeedLowPass.process (juce::dsp::ProcessContextReplacing<float> (crossfeedBlock));
        crossfeedHighPass.process (juce::dsp::ProcessContextReplacing<float> (crossfeedBlock));

        const auto level = drive.load() * 45.0f - 100.0f;
        crossfeedBuffer.applyGain (level > -100.0f ? std::pow (10.0f, 0.05f * level) : 0.0f);

        for (int channel = 0; channel < numChannels; ++channel)
            wet.addFrom (numChannels - 1 - channel, 0, crossfeedBuffer, channel, 0, numSamples);
    }

    addHarmonicDifference (wet);

    dryWetStage->getWetBuffer().makeCopyOf (wet, true);

    if (x2.load() > 0.5f)
    {
        latencyDelayA.process (dryInputBuffer);
        latencyDelayB.process (dryInputBuffer);
    }

    if (dphase.load() != 0.0f)
        invertPolarity (dryInputBuffer);

    dryWetStage->mixWet (dryInputBuffer);
    wet.makeCopyOf (dryInputBuffer, true);

    wet.applyGain (abSwitchRamp.getNextValue());
}

void CorvaneAudioProcessor::processDriveBlock (juce::AudioBuffer<float>& buffer)
{
    if (overdrv.load() != 0.0f)
    {
        saturationCircuit1->process (buffer);
        compressorCircuit->process (buffer);

        for (auto& copy : circuitBuffers)
            copy.makeCopyOf (buffer, true);

        saturationCircuit2->process (circuitBuffers[0]);
        saturationCircuit3->process (circuitBuffers[1]);
        saturationCircuit4->process (circuitBuffers[2]);

        sumFourBuffers (buffer, circuitBuffers[0], circuitBuffers[1], circuitBuffers[2]);
    }

    processDriveStage (buffer);
}

//==============================================================================
void CorvaneAudioProcessor::processEnvelopeFollowers()
{
    const auto& source = sidechain.load() == 0.0f ? dryInputBuffer : sidechainBuffer;

    ef1DetectorBuffer.makeCopyOf (source, true);
    ef2DetectorBuffer.makeCopyOf (source, true);

    ef1DetectorBuffer.applyGain (juce::Decibels::decibelsToGain ((double) envtunelowcut.load(), -100.0));
    ef2DetectorBuffer.applyGain (juce::Decibels::decibelsToGain ((double) envtunehighcut.load(), -100.0));

    if (mubtn.load() != 0.0f)
    {
        juce::dsp::AudioBlock<double> block1 (ef1DetectorBuffer), block2 (ef2DetectorBuffer);
        ef1Limiter->process (juce::dsp::ProcessContextReplacing<double> (block1));
        ef2Limiter->process (juce::dsp::ProcessContextReplacing<double> (block2));
    }

    // A follower that is off moves no cutoff, so its level is not measured; its detector still runs,
    // so that it is where it would be when the follower is switched on.
    if (env1onoff.load() != 0.0f)
        processEnvelopeFollower (ef1DetectorBuffer, *ef1Dynamics, ef1Level);
    else
        runEnvelopeDetector (ef1DetectorBuffer, *ef1Dynamics);

    if (env2onoff.load() != 0.0f)
        processEnvelopeFollower (ef2DetectorBuffer, *ef2Dynamics, ef2Level);
    else
        runEnvelopeDetector (ef2DetectorBuffer, *ef2Dynamics);
}

namespace
{
// A detector channel counts only when it carries sound: a cleared buffer or a silent channel does not.
bool isSounding (const juce::AudioBuffer<double>& detector, int channel)
{
    return ! detector.hasBeenCleared() && detector.getMagnitude (channel, 0, detector.getNumSamples()) > 0.0;
}
} // namespace

void CorvaneAudioProcessor::processEnvelopeFollower (juce::AudioBuffer<double>& detector, DynamicsCompressor<double>& dynamics, float& level)
{
    auto soundingChannels = detector.getNumChannels();
    const auto numSamples = detector.getNumSamples();
    const auto threshold = dynamics.getLinearThreshold();
    const auto exponent = 1.0 / dynamics.getRatio() - 1.0;
    auto& envelopeDetector = dynamics.getDetector();
    double sum = 0.0;

    for (int channel = 0; channel < detector.getNumChannels(); ++channel)
    {
        if (! isSounding (detector, channel) || channel >= envelopeDetector.getNumChannels())
        {
            --soundingChannels;
            continue;
        }

        auto* samples = detector.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto envelope = envelopeDetector.processSample (channel, samples[i]);
            const auto gain = envelope < threshold ? 1.0 : std::pow (envelope / threshold, exponent);
            dynamics.setLastGain ((float) gain);
            samples[i] *= gain;
            sum += gain > 0.0 ? juce::jmax (-100.0, 20.0 * std::log10 (gain)) : -100.0;
        }
    }

    level = soundingChannels > 0 && numSamples > 0 ? (float) (-sum / (numSamples * soundingChannels)) : 0.0f;
}

void CorvaneAudioProcessor::runEnvelopeDetector (juce::AudioBuffer<double>& detector, DynamicsCompressor<double>& dynamics)
{
    auto& envelopeDetector = dynamics.getDetector();
    const auto numSamples = detector.getNumSamples();

    for (int channel = 0; channel < juce::jmin (detector.getNumChannels(), envelopeDetector.getNumChannels()); ++channel)
    {
        if (! isSounding (detector, channel))
            continue;

        const auto* samples = detector.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
            envelopeDetector.processSample (channel, samples[i]);
    }
}

void CorvaneAudioProcessor::updateEnvelopeTargets (int numSamples)
{
    const auto e1 = juce::jmin (10.0f, ef1Level) / 10.0f;
    const auto e2 = juce::jmin (10.0f, ef2Level) / 10.0f;
    const auto released1 = ef1Dynamics->getDetector().isReleasing();
    const auto released2 = ef2Dynamics->getDetector().isReleasing();
    const auto following1 = ef1Direction != 0 && ! released1;
    const auto following2 = ef2Direction != 0 && ! released2;

    if (envsw.load() == 0.0f)
    {
        const auto a = amount.load();
        const float base = hpfBaseFrequency;
        auto f = base;

        if (following1 && ef1Direction == -1)
        {
            f = e1 * 10000.0f * a + base;
            const auto ratio = 7500.0f / base;
            hpfFrequencySmoother.skip ((int) (numSamples * 0.001 - (double) ratio * (double) a * 0.1));
        }
        else if (following1 && ef1Direction == 1)
        {
            f = juce::NormalisableRange<float> (0.0f, 1.0f, 0.00001f, 0.95f).convertTo0to1 (e1) * 5000.0f * a + base;
        }

        f = juce::jlimit (hpfMinFrequency, hpfMaxFrequency, f);

        if (env1onoff.load() == 0.0f)
            f = base;

        hpfFrequencySmoother.setTargetValue ((float) snapHpfToStep (f));
    }
    else
    {
        const float base = np1BaseFrequency;
        auto f = following1 ? amount.load() * 10000.0f * e1 + base : base;
        f = juce::jlimit (np1MinFrequency, np1MaxFrequency, f);
        np1FrequencySmoother.setTargetValue (env1onoff.load() == 0.0f ? base : f);
    }

    if (envsw2.load() == 0.0f)
    {
        const float base = np2BaseFrequency;
        auto f = following2 ? amount2.load() * 10000.0f * e2 + base : base;
        f = juce::jlimit (np2MinFrequency, np2MaxFrequency, f);
        np2FrequencySmoother.setTargetValue (env2onoff.load() == 0.0f ? base : f);
    }
    else
    {
        const auto a = amount2.load();
        const float base = lpfBaseFrequency;
        const auto r = lpfMaxFrequency / base;
        auto f = base;

        if (following2 && ef2Direction == -1)
        {
            const auto c = r < 9.0f ? 20.0f / r + 9.0f : juce::jmin (20.0f, r);
            f = c * e2 * 2000.0f * a + base;
            lpfFrequencySmoother.skip ((int) (numSamples * 0.001 - (double) a * 0.05 * (double) c));
        }
        else if (following2 && ef2Direction == 1)
        {
            const auto c = r > 9.0f ? 9.0f - 20.0f / r : r;
            f = e2 * 15000.0f * a + base;
            lpfFrequencySmoother.skip ((int) ((double) a * 0.4 * (double) c + numSamples * 0.001));
        }

        f = juce::jlimit (lpfMinFrequency, lpfMaxFrequency, f);

        if (env2onoff.load() == 0.0f)
            f = base;

        lpfFrequencySmoother.setTargetValue ((float) snapLpfToStep (f));
    }
}

double CorvaneAudioProcessor::snapHpfToStep (double frequency) const
{
    if (stepped.load() == 0.0f)
        return frequency;

    for (const auto& step : hpfStepTable)
        if (frequency < step.below)
            return step.frequency;

    return 7500.0;
}

double CorvaneAudioProcessor::snapLpfToStep (double frequency) const
{
    if (stepped.load() == 0.0f)
        return frequency;

    for (const auto& step : lpfStepTable)
        if (frequency < step.below)
            return step.frequency;

    return lpfMaxFrequency;
}

void CorvaneAudioProcessor::updateRampLengths (int sampleRate)
{
    const auto steps = [sampleRate] (float seconds)
    { return (int) std::floor ((double) seconds * sampleRate); };
    const auto ef1On = env1onoff.load() != 0.0f, ef2On = env2onoff.load() != 0.0f;
    const auto muOn = mubtn.load() != 0.0f;
    const auto ef1ToHpf = envsw.load() == 0.0f, ef2ToLpf = envsw2.load() != 0.0f;

    const auto hpfSeconds = ef1On && ef1ToHpf ? (muOn ? muRampSeconds : followerRampSeconds) - envsp1.load() : fastRampSeconds;
    const auto np1Seconds = ef1On && ! ef1ToHpf ? followerRampSeconds - envsp1.load() : fastRampSeconds;
    const auto lpfSeconds = ef2On && ef2ToLpf ? (muOn ? muRampSeconds : followerRampSeconds - 0.0002f) - envsp2.load() : fastRampSeconds;
    const auto np2Seconds = ef2On && ! ef2ToLpf ? followerRampSeconds - envsp2.load() : fastRampSeconds;

    const std::tuple<juce::SmoothedValue<float>&, float, float> smoothers[] {
        { hpfFrequencySmoother, hpfSeconds, lcut.load() },
        { np1FrequencySmoother, np1Seconds, np1.load() },
        { lpfFrequencySmoother, lpfSeconds, hcut.load() },
        { np2FrequencySmoother, np2Seconds, np2.load() },
    };

    for (auto& [smoother, seconds, mirror] : smoothers)
    {
        smoother.reset (steps (seconds));
        smoother.setCurrentAndTargetValue (mirror);
    }
}

float CorvaneAudioProcessor::getHpfDisplayPosition() const
{
    auto v = hpfBaseFrequency.load();

    if (envsw.load() == 0.0f && lconoff.load() != 0.0f && env1onoff.load() != 0.0f)
        v = (float) snapHpfToStep (juce::jlimit (hpfMinFrequency, hpfMaxFrequency, hpfDisplayFrequency.load()));

    return (v - hpfMinFrequency) / (hpfMaxFrequency - hpfMinFrequency);
}

float CorvaneAudioProcessor::getLpfDisplayPosition() const
{
    auto v = lpfBaseFrequency.load();

    if (envsw2.load() != 0.0f && hconoff.load() != 0.0f && env2onoff.load() != 0.0f)
        v = (float) snapLpfToStep (juce::jlimit (lpfMinFrequency, lpfMaxFrequency, lpfDisplayFrequency.load()));

    return (v - lpfMinFrequency) / (lpfMaxFrequency - lpfMinFrequency);
}

namespace
{
// The band displays span the whole range, or one decade of it when the range switch is on.
float bandDisplayPosition (float frequency, float minimum, float maximum, bool decadeOn, float decade)
{
    if (! decadeOn)
        return (frequency - minimum) / (maximum - minimum);

    const auto low = decade == 0.0f ? 20.0f : (decade == 1.0f ? 200.0f : 2000.0f);
    return (juce::jlimit (low, low * 10.0f, frequency) - low) / (low * 9.0f);
}
} // namespace

float CorvaneAudioProcessor::getNp1DisplayPosition() const
{
    const auto following = envsw.load() != 0.0f && env1onoff.load() != 0.0f && rio1.load() != 0.0f;
    const auto d = following ? np1DisplayFrequency.load() : np1BaseFrequency.load();
    return bandDisplayPosition (d, np1MinFrequency, np1MaxFrequency, range1sw.load() != 0.0f, range1.load());
}

float CorvaneAudioProcessor::getNp2DisplayPosition() const
{
    const auto following = envsw2.load() == 0.0f && env2onoff.load() != 0.0f && rio2.load() != 0.0f;
    const auto d = following ? np2DisplayFrequency.load() : np2BaseFrequency.load();
    return bandDisplayPosition (d, np2MinFrequency, np2MaxFrequency, range2sw.load() != 0.0f, range2.load());
}

float CorvaneAudioProcessor::getDriveDisplayValue() const { return drive.load(); }

//==============================================================================
void CorvaneAudioProcessor::processDriveStage (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    const auto n = buffer.getNumSamples();

    const auto sumOfRmsLevels = [&buffer, numChannels, n]
    {
        auto sum = 0.0f;
        for (int channel = 0; channel < numChannels; ++channel)
            sum += buffer.getRMSLevel (channel, 0, n);
        return sum;
    };

    const auto inLevel = sumOfRmsLevels();

    // Each shaper sees its samples in the same order whether they are passed one by one through the
    // series or channel by channel through one shaper after another.
    for (int channel = 0; channel < numChannels; ++channel)
        for (auto& shaper : driveShapers)
            shaper->process (buffer.getWritePointer (channel), n);

    const auto outLevel = sumOfRmsLevels();
    auto endGain = 1.0f;

    if (inLevel > 0.0f)
    {
        driveLevelSmoother.skip (n);
        const auto current = driveLevelSmoother.getCurrentValue();

        // Silence out of the shapers for sound in cannot be levelled: keep the gain as it was.
        const auto ratio = outLevel > 0.0f ? inLevel / outLevel : driveStageGain;

        if (ratio > current)
        {
            if (ratio != driveLevelSmoother.getTargetValue())
                driveLevelSmoother.setTargetValue (ratio);

            endGain = driveLevelSmoother.getCurrentValue();
        }
        else
        {
            driveLevelSmoother.setCurrentAndTargetValue (ratio);
            endGain = ratio;
        }
    }

    if (! buffer.hasBeenCleared())
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            if (endGain != driveStageGain)
            {
                const auto step = (endGain - driveStageGain) / (float) n;
                for (int i = 0; i < n; ++i)
                    samples[i] *= driveStageGain + (float) i * step;
            }
            else if (driveStageGain != 1.0f)
            {
                juce::FloatVectorOperations::multiply (samples, driveStageGain, n);
            }
        }
    }

    driveStageGain = endGain;
}

void CorvaneAudioProcessor::updateDriveSpread (float newDrive)
{
    for (size_t i = 0; i < driveShapers.size(); ++i)
        driveShapers[i]->setDrive (newDrive * driveSpreadFactors[i] + 0.001f);
}

void CorvaneAudioProcessor::updateHarmonicDrive()
{
    const auto x = juce::jlimit (0.0f, 1.0f, drive.load());
    const auto t = (double) std::pow (x, 0.35f) * 0.087413;
    harmonicDriveA = (float) (t + 0.1922);
    harmonicDriveB = (float) (t + 0.0172);
    harmonicShapers[1]->setDrive (harmonicDriveA);
    harmonicShapers[3]->setDrive (harmonicDriveB);
}

void CorvaneAudioProcessor::resetHarmonicShapers()
{
    for (size_t i = 0; i < harmonicShapers.size(); ++i)
    {
        const auto sineCurve = i >= 2;
        harmonicShapers[i]->setDrive (sineCurve ? 0.0172f : 0.1922f);

        if (harmonicShapers[i]->isSineCurve() != sineCurve)
            harmonicShapers[i]->setSineCurve (sineCurve);
    }
}

void CorvaneAudioProcessor::addHarmonicDifference (juce::AudioBuffer<float>& buffer)
{
    harmonicBufferA.makeCopyOf (buffer, true);
    harmonicBufferB.makeCopyOf (buffer, true);

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // The soft-clip shapers (0 and 1) keep no state, so they may run channel by channel; the sine
    // shapers (2 and 3) carry state from sample to sample and see the samples frame by frame.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        harmonicShapers[1]->process (harmonicBufferA.getWritePointer (channel), numSamples);
        harmonicShapers[0]->process (harmonicBufferB.getWritePointer (channel), numSamples);
    }

    harmonicShapers[3]->processFrames (harmonicBufferA.getArrayOfWritePointers(), numChannels, numSamples);
    harmonicShapers[2]->processFrames (harmonicBufferB.getArrayOfWritePointers(), numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* a = harmonicBufferA.getReadPointer (channel);
        const auto* b = harmonicBufferB.getReadPointer (channel);
        auto* out = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            out[i] += (a[i] - b[i]) * harmonicGain;
    }
}

void CorvaneAudioProcessor::runShaperStageA (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        stageAShaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
}

void CorvaneAudioProcessor::runShaperStageA (juce::dsp::AudioBlock<float>& block)
{
    std::array<float*, maxShaperChannels> channels {};
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), maxShaperChannels);

    for (int channel = 0; channel < numChannels; ++channel)
        channels[(size_t) channel] = block.getChannelPointer ((size_t) channel);

    stageAShaper->processFrames (channels.data(), numChannels, (int) block.getNumSamples());
}

void CorvaneAudioProcessor::runShaperStageB (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (auto& shaper : stageBShapers)
            shaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
}

void CorvaneAudioProcessor::runShaperStageB (juce::dsp::AudioBlock<float>& block)
{
    // Soft-clip shapers keep no state from sample to sample, so the order in which they see the
    // channels does not matter and they can take whole runs.
    if (! stageBShapers[0]->isSineCurve() && ! stageBShapers[1]->isSineCurve())
    {
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            for (auto& shaper : stageBShapers)
                shaper->process (block.getChannelPointer (channel), (int) block.getNumSamples());

        return;
    }

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        {
            auto& sample = block.getChannelPointer (channel)[i];
            stageBShapers[0]->processSample (sample);
            stageBShapers[1]->processSample (sample);
        }
    }
}

template <typename RunOnBuffer, typename RunOnBlock>
void CorvaneAudioProcessor::processShaperStage (juce::AudioBuffer<float>& buffer,
                                                std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3>& oversamplers,
                                                Oversampler2x& ownOversampler,
                                                juce::AudioBuffer<float>& ownOversampledBuffer,
                                                RunOnBuffer&& runOnBuffer,
                                                RunOnBlock&& runOnBlock)
{
    const auto path = getOversamplingPath();

    if (x2.load() != 0.0f && path == OversamplingPath::none && oversampletype.load() != 2.0f)
        return; // an unknown oversampling type leaves the stage out

    switch (path)
    {
        case OversamplingPath::none:
            runOnBuffer (buffer);
            break;

        case OversamplingPath::own:
        {
            ownOversampler.processUp (buffer, ownOversampledBuffer);

            // The oversampled buffer always holds a whole prepared block; after a shorter block only
            // its first 2n samples are sound, and the shaper (which keeps state) must see those alone.
            juce::AudioBuffer<float> upsampled (ownOversampledBuffer.getArrayOfWritePointers(),
                                                ownOversampledBuffer.getNumChannels(),
                                                juce::jmin (ownOversampledBuffer.getNumSamples(), buffer.getNumSamples() * 2));
            runOnBuffer (upsampled);
            ownOversampler.processDown (buffer, ownOversampledBuffer);
            break;
        }

        case OversamplingPath::juce2x:
        case OversamplingPath::juce4x:
        case OversamplingPath::juce8x:
        {
            auto& oversampler = *oversamplers[(size_t) path - (size_t) OversamplingPath::juce2x];
            juce::dsp::AudioBlock<float> block (buffer);
            auto oversampled = oversampler.processSamplesUp (block);
            runOnBlock (oversampled);
            oversampler.processSamplesDown (block);
            break;
        }
    }
}

void CorvaneAudioProcessor::processShaperStageA (juce::AudioBuffer<float>& buffer)
{
    processShaperStage (
        buffer,
        oversamplersA,
        *ownOversamplerA,
        ownOversampledBufferA,
        [this] (juce::AudioBuffer<float>& b)
        { runShaperStageA (b); },
        [this] (juce::dsp::AudioBlock<float>& b)
        { runShaperStageA (b); });
}

void CorvaneAudioProcessor::processShaperStageB (juce::AudioBuffer<float>& buffer)
{
    processShaperStage (
        buffer,
        oversamplersB,
        *ownOversamplerB,
        ownOversampledBufferB,
        [this] (juce::AudioBuffer<float>& b)
        { runShaperStageB (b); },
        [this] (juce::dsp::AudioBlock<float>& b)
        { runShaperStageB (b); });
}

void CorvaneAudioProcessor::processFilterSaturation (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        filterSaturationShaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
        resonanceShaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
    }
}

void CorvaneAudioProcessor::processCrossfeedShaper (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        crossfeedShaper->process (buffer.getWritePointer (channel), buffer.getNumSamples());
}

void CorvaneAudioProcessor::processOutputDelay (juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            outputDelay.pushSample (channel, samples[i]);
            samples[i] = outputDelay.popSample (channel);
        }
    }
}

void CorvaneAudioProcessor::invertPolarity (juce::AudioBuffer<float>& buffer)
{
    buffer.applyGain (-1.0f);
}

void CorvaneAudioProcessor::sumFourBuffers (juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const juce::AudioBuffer<float>& c, const juce::AudioBuffer<float>& d)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
    {
        auto* sum = a.getWritePointer (channel);
        const auto* bs = b.getReadPointer (channel);
        const auto* cs = c.getReadPointer (channel);
        const auto* ds = d.getReadPointer (channel);

        for (int i = 0; i < a.getNumSamples(); ++i)
            sum[i] = bs[i] + sum[i] + cs[i] + ds[i];
    }
}

void CorvaneAudioProcessor::setHpfPairCutoff (float frequency)
{
    for (auto& filter : hpfFilters)
        filter.setCutoffFrequency (limitBelowNyquist (frequency));
}

void CorvaneAudioProcessor::setLpfPairCutoff (float frequency)
{
    for (auto& filter : lpfFilters)
        filter.setCutoffFrequency (limitBelowNyquist (frequency));
}

juce::dsp::ProcessSpec CorvaneAudioProcessor::makeOutputSpec (int sampleRate, int samplesPerBlock) const
{
    return { (double) sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (0, getMainBusNumOutputChannels()) };
}

void CorvaneAudioProcessor::prepareHpfPair (int sampleRate, int samplesPerBlock)
{
    const auto spec = makeOutputSpec (sampleRate, samplesPerBlock);

    for (auto& filter : hpfFilters)
    {
        filter.reset();
        filter.prepare (spec);
    }
}

void CorvaneAudioProcessor::prepareLpfPair (int sampleRate, int samplesPerBlock)
{
    const auto spec = makeOutputSpec (sampleRate, samplesPerBlock);

    for (auto& filter : lpfFilters)
    {
        filter.reset();
        filter.prepare (spec);
    }
}

void CorvaneAudioProcessor::prepareFixedFilters (int sampleRate, int samplesPerBlock)
{
    const auto spec = makeOutputSpec (sampleRate, samplesPerBlock);

    crossfeedLowPass.reset();
    crossfeedLowPass.prepare (spec);
    crossfeedLowPass.setCutoffFrequency (11190.0f);

    crossfeedHighPass.reset();
    crossfeedHighPass.prepare (spec);
    crossfeedHighPass.setCutoffFrequency (496.0f);
}

namespace
{
void processFilters (juce::dsp::StateVariableTPTFilter<float>* filters, size_t count, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);

    for (size_t i = 0; i < count; ++i)
        filters[i].process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

void CorvaneAudioProcessor::processHpfPair (juce::AudioBuffer<float>& buffer) { processFilters (hpfFilters.data(), 2, buffer); }
void CorvaneAudioProcessor::processLpfPair (juce::AudioBuffer<float>& buffer) { processFilters (lpfFilters.data(), 2, buffer); }
void CorvaneAudioProcessor::processHpfSingle (juce::AudioBuffer<float>& buffer) { processFilters (hpfFilters.data(), 1, buffer); }
void CorvaneAudioProcessor::processLpfSingle (juce::AudioBuffer<float>& buffer) { processFilters (lpfFilters.data(), 1, buffer); }

namespace
{
// The resonance parameter sets the peak's gain factor (0.3 to 15); below unity it is a broad dip.
void tuneResonancePeak (PeakFilter& peak, int sampleRate, float frequency, float resonance, float rangeStart, float rangeEnd)
{
    peak.setFrequency (frequency);
    const auto p = juce::NormalisableRange<float> (rangeStart, rangeEnd, 0.001f, 1.6f).convertTo0to1 (resonance);
    const auto gainFactor = p * 14.7f + 0.3f;
    peak.setGainFactor (gainFactor);
    peak.setQ (gainFactor < 1.0f ? 1.0f : 3.0f);
    peak.setSampleRate (sampleRate);
}
} // namespace

void CorvaneAudioProcessor::updateHpfResonance (int sampleRate, float frequency)
{
    tuneResonancePeak (*hpfResonance, sampleRate, limitBelowNyquist (frequency), lcutres.load(), hpfResRangeStart, hpfResRangeEnd);
}

void CorvaneAudioProcessor::updateLpfResonance (int sampleRate, float frequency)
{
    tuneResonancePeak (*lpfResonance, sampleRate, limitBelowNyquist (juce::jlimit (lpfMinFrequency, lpfMaxFrequency, frequency)), hcutres.load(), lpfResRangeStart, lpfResRangeEnd);
}

void CorvaneAudioProcessor::prepareHpfResonance (int sampleRate, int samplesPerBlock, int channels)
{
    hpfResonance->setFrequency (lcut.load());
    hpfResonance->prepare (sampleRate, samplesPerBlock, channels);
    hpfResonance->setQ (3.0f);
    tuneResonancePeak (*hpfResonance, sampleRate, limitBelowNyquist (lcut.load()), lcutres.load(), hpfResRangeStart, hpfResRangeEnd);
}

void CorvaneAudioProcessor::prepareLpfResonance (int sampleRate, int samplesPerBlock, int channels)
{
    lpfResonance->setFrequency (hcut.load());
    lpfResonance->prepare (sampleRate, samplesPerBlock, channels);
    lpfResonance->setQ (3.0f);
    tuneResonancePeak (*lpfResonance, sampleRate, limitBelowNyquist (hcut.load()), hcutres.load(), lpfResRangeStart, lpfResRangeEnd);
}

void CorvaneAudioProcessor::applyComponentDrift()
{
    const auto r = driftRandom.nextInt (200) - 100;
    const auto s = driftRandom.nextInt (2) - 1;

    driftAmount = (float) r / 100.0f / 100.0f;
    const auto now = juce::Time::getMillisecondCounter();

    if (driftAmount == (float) lastDriftWhole)
        return;

    const auto g = driftAmount * 3.0f + 1.0f;

    if ((float) (juce::uint32) (now - lastDriftTime) >= g * 1000.0f)
    {
        const auto f0 = env2onoff.load() != 0.0f ? lpfFrequencySmoother.getCurrentValue() : lpfBaseFrequency.load();
        const auto d = ((hcutres.load() - lpfResRangeStart) * 0.01f / (lpfResRangeEnd - lpfResRangeStart)) * f0 * (float) s + f0;
        const auto u = juce::jlimit (lpfMinFrequency, lpfMaxFrequency, d);

        notchPeakFilters.setLowPass (limitBelowNyquist (u));
        setLpfPairCutoff (u);
        updateLpfResonance (sampleRateHz, u);

        const auto m = driftAmount * 0.75f + 1.0f;
        harmonicShapers[1]->setDrive (m * harmonicDriveA);
        harmonicShapers[3]->setDrive (m * harmonicDriveB);

        stageBShapers[0]->setDrive (g * 0.1f);
        stageBShapers[1]->setDrive (g * 0.022f);
        filterSaturationShaper->setDrive (g * filterSaturationDrive);

        lastDriftTime = juce::Time::getMillisecondCounter();

        for (size_t i = 0; i < driveShapers.size(); ++i)
            driveShapers[i]->setDrive (g * (drive.load() * driveSpreadFactors[i] + 0.001f));

        compressorCircuit->applyReleaseDrift (g);
    }

    lastDriftWhole = (int) driftAmount;
}

//==============================================================================
const juce::String CorvaneAudioProcessor::getName() const { return "Corvane"; }

void CorvaneAudioProcessor::releaseResources() {}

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
    // Every handler runs under the callback lock, which the format wrappers hold around each block:
    // a change never lands in the middle of a block, whatever thread delivers it. The lock is
    // recursive, so re-deliveries and changes delivered from within a block nest freely.
    const juce::ScopedLock lock (getCallbackLock());

    // Counted for the editor's preset-modified marker.
    if (++parameterChangeCount > 250)
        parameterChangeCount = 250;

    for (const auto& [id, handler] : parameterHandlers)
    {
        if (id == parameterID)
        {
            handler (*this, newValue);
            return;
        }
    }
}

void CorvaneAudioProcessor::redeliver (const juce::String& parameterID)
{
    if (auto* mirror = findMirror (parameterID))
        parameterChanged (parameterID, mirror->load());
}

void CorvaneAudioProcessor::applyNotchPeakCurve (int band, float value)
{
    const auto curve = (int) value;
    auto& curveType = band == 1 ? np1CurveType : np2CurveType;
    const auto slope = (band == 1 ? lcslope : hcslope).load();
    const auto peakType = (band == 1 ? peaktype1 : peaktype2).load();

    if (curve >= 0 && curve <= 5)
    {
        curveType = curve;

        if (slope == 0.0f || slope == 1.0f || slope == 2.0f)
        {
            const auto& cell = notchPeakCurves[(size_t) curve][(size_t) slope];
            const auto q = curve <= 2 && peakType != 0.0f ? cell.bellQ : cell.q;
            const auto bell = (int) peakType != 0;
            const auto halveQ = (int) mubtn.load() != 0;

            if (band == 1)
            {
                notchPeakFilters.setNotchPeak1 (notchPeakFilters.getNotchPeak1Frequency(), (unsigned int) curve, q, bell, halveQ);
                np1Q = q;
            }
            else
            {
                notchPeakFilters.setNotchPeak2 (notchPeakFilters.getNotchPeak2Frequency(), (unsigned int) curve, q, bell, halveQ);
                np2Q = q;
            }
        }
    }

    (band == 1 ? np1st : np2st).exchange (value);
    raiseChangeCount();
}

void CorvaneAudioProcessor::applyResonanceShaperDrive (float resonance, float rangeEnd)
{
    // The top step of the resonance range (9 to 10) drives the resonance shaper from 0.01 to 0.5.
    const auto start = rangeEnd - 1.0f;

    if (resonance >= start)
        resonanceShaper->setDrive ((resonance - start) * 0.49f / (rangeEnd - start) + 0.01f);
    else
        resonanceShaper->setDrive (0.0f);
}

void CorvaneAudioProcessor::applyDriveSettings (float value)
{
    drive.exchange (value);
    const auto d = drive.load();

    updateDriveSpread (value);
    updateHarmonicDrive();

    compressorCircuit->setParameter ("rls", d * 0.000989f + 0.000011f);
    compressorCircuit->setParameter ("attck", 0.001083f - (d * 0.001539f + 0.000361f));
    compressorCircuit->setParameter ("knee", 13.3f - d * 13.3f);
    saturationCircuit1->setParameter ("classAB", d * 0.8f + 0.7f);
}

void CorvaneAudioProcessor::timerCallback (int) {}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
