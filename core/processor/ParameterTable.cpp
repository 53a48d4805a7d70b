// The parameter table, the layout built from it and the mirrors it names.
#include "ParameterTable.h"

#include "core/ParameterIDs.h"
#include "core/ParameterTextConversions.h"

namespace
{
using namespace ParameterTextConversions;

using P = CorvaneAudioProcessor;
namespace ID = ParameterIDs;
} // namespace

// clang-format off
// The host lists the parameters in this order.
const ParameterTable::Row ParameterTable::rows[] {
    { ID::lcut,           "HPF",        20.0f,   7500.0f,  0.001f,    0.5f,  "",  frequencyToText,        frequencyFromText,        &P::highPassCutoff },
    { ID::hcut,           "LPF",        40.0f,   24000.0f, 0.001f,    0.5f,  "",  frequencyToText,        frequencyFromText,        &P::lowPassCutoff },
    { ID::lcutstpslr,     "HPF Stp",    0.0f,    10.0f,    1.0f,      1.0f,  "",  hpfStepToText,          frequencyFromText,        &P::highPassStep },
    { ID::hcutstpslr,     "LPF Stp",    1.0f,    11.0f,    1.0f,      1.0f,  "",  lpfStepToText,          frequencyFromText,        &P::lowPassStep },
    { ID::np1,            "N/P1",       20.0f,   20000.0f, 0.001f,    0.45f, "",  peakFrequencyToText,    frequencyFromText,        &P::band1Frequency },
    { ID::np2,            "N/P2",       20.0f,   20000.0f, 0.001f,    0.45f, "",  peakFrequencyToText,    frequencyFromText,        &P::band2Frequency },
    { ID::onoff,          "Bypass",     0.0f,    1.0f,     1.0f,      1.0f,  "",  bypassToText,           valueFromTextWithoutUnit, &P::activeState },
    { ID::rio1,           "N/P1 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  "",  activeToText,           valueFromTextWithoutUnit, &P::band1On },
    { ID::rio2,           "N/P2 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  "",  activeToText,           valueFromTextWithoutUnit, &P::band2On },
    { ID::range1,         "RNG1",       0.0f,    2.0f,     1.0f,      1.0f,  "",  rangeToText,            valueFromTextWithoutUnit, &P::band1Range },
    { ID::range2,         "RNG2",       0.0f,    2.0f,     1.0f,      1.0f,  "",  rangeToText,            valueFromTextWithoutUnit, &P::band2Range },
    { ID::np1st,          "N/P1 CRV",   0.0f,    5.0f,     1.0f,      1.0f,  "",  curveToText,            valueFromTextWithoutUnit, &P::band1Curve },
    { ID::np2st,          "N/P2 CRV",   0.0f,    5.0f,     1.0f,      1.0f,  "",  curveToText,            valueFromTextWithoutUnit, &P::band2Curve },
    { ID::patch,          "Preset#",    0.0f,    127.0f,   1.0f,      1.0f,  "",  presetNumberToText,     valueFromTextWithoutUnit, &P::presetIndex },
    { ID::mix,            "Mix",        0.0f,    1.0f,     0.001f,    1.0f,  "",  mixToText,              percentFromText,          &P::dryWetMix },
    { ID::lcutres,        "HPF RES",    0.3f,    10.0f,    0.00001f,  0.5f,  "",  resonanceToText,        valueFromText,            &P::highPassResonance },
    { ID::hcutres,        "LPF RES",    0.3f,    10.0f,    0.00001f,  0.5f,  "",  resonanceToText,        valueFromText,            &P::lowPassResonance },
    { ID::moutvol,        "OUTPUT W",   -24.0f,  24.0f,    0.01f,     1.0f,  "",  decibelsToText,         valueFromText,            &P::wetOutputGainDb },
    { ID::x2,             "OS ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  "",  switchToText,           valueFromTextWithoutUnit, &P::oversamplingOn },
    { ID::drive,          "DRV",        0.0f,    1.0f,     0.0001f,   1.0f,  "",  driveToText,            percentFromText,          &P::driveAmount },
    { ID::attack,         "EF1 ATK",    0.25f,   1900.0f,  0.000001f, 0.3f,  "",  ef1AttackToText,        ef1AttackFromText,        &P::follower1Attack },
    { ID::release,        "EF1 REL",    5.0f,    1900.0f,  0.000001f, 0.5f,  "",  releaseToText,          releaseFromText,          &P::follower1Release },
    { ID::amount,         "EF1 AMT",    -1.0f,   1.0f,     0.0001f,   1.0f,  "",  ef1AmountToText,        amountFromText,           &P::follower1Amount },
    { ID::attack2,        "EF2 ATK",    0.25f,   2900.0f,  0.000001f, 0.3f,  "",  ef2AttackToText,        ef2AttackFromText,        &P::follower2Attack },
    { ID::release2,       "EF2 REL",    5.0f,    1900.0f,  0.000001f, 0.5f,  "",  releaseToText,          releaseFromText,          &P::follower2Release },
    { ID::amount2,        "EF2 AMT",    -1.0f,   1.0f,     0.001f,    1.0f,  "",  ef2AmountToText,        amountFromText,           &P::follower2Amount },
    { ID::envsw,          "EF1 ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  "",  ef1RouteToText,         valueFromTextWithoutUnit, &P::follower1Route },
    { ID::envsw2,         "EF2 ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  "",  ef2RouteToText,         valueFromTextWithoutUnit, &P::follower2Route },
    { ID::lconoff,        "HPF ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  "",  switchToText,           valueFromTextWithoutUnit, &P::highPassOn },
    { ID::hconoff,        "LPF ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  "",  switchToText,           valueFromTextWithoutUnit, &P::lowPassOn },
    { ID::envsp1,         "EF1 SPEED",  0.0011f, 0.0015f,  0.0002f,   1.0f,  "",  envelopeSpeedToText,    envelopeSpeedFromText,    &P::follower1Speed },
    { ID::envsp2,         "EF2 SPEED",  0.0011f, 0.0015f,  0.0002f,   1.0f,  "",  envelopeSpeedToText,    envelopeSpeedFromText,    &P::follower2Speed },
    { ID::oversampletype, "OS TYPE",    0.0f,    2.0f,     1.0f,      1.0f,  "",  oversamplingTypeToText, valueFromTextWithoutUnit, &P::oversamplingType },
    { ID::dphase,         "PHASE D",    0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::dryPolarityInverted },
    { ID::wphase,         "PHASE W",    0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::wetPolarityInverted },
    { ID::lcslope,        "HPF SLOPE",  0.0f,    2.0f,     1.0f,      1.0f,  "",  slopeToText,            valueFromText,            &P::highPassSlope },
    { ID::hcslope,        "LPF SLOPE",  0.0f,    2.0f,     1.0f,      1.0f,  "",  slopeToText,            valueFromText,            &P::lowPassSlope },
    { ID::drvpos,         "DRV ROUTE",  0.0f,    1.0f,     1.0f,      1.0f,  " ", driveRouteToText,       valueFromTextWithoutUnit, &P::driveRoute },
    { ID::range1sw,       "RNG1 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::band1RangeOn },
    { ID::range2sw,       "RNG2 ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::band2RangeOn },
    { ID::overdrv,        "OD ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::overdriveOn },
    { ID::wetdly,         "DELAY",      0.0f,    99.0f,    1.0f,      1.0f,  " ", delayToText,            valueFromText,            &P::delayMs },
    { ID::sidechain,      "SC ACTV",    0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::sidechainOn },
    { ID::stepped,        "STEP ACTV",  0.0f,    1.0f,     1.0f,      1.0f,  " ", integerToText,          valueFromTextWithoutUnit, &P::steppedCutoffsOn },
    { ID::env1onoff,      "EF1 ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::follower1On },
    { ID::env2onoff,      "EF2 ACTV",   0.0f,    1.0f,     1.0f,      1.0f,  " ", switchToText,           valueFromTextWithoutUnit, &P::follower2On },
    { ID::peaktype1,      "PEAK1",      0.0f,    1.0f,     1.0f,      1.0f,  " ", peakTypeToText,         valueFromTextWithoutUnit, &P::band1PeakType },
    { ID::peaktype2,      "PEAK2",      0.0f,    1.0f,     1.0f,      1.0f,  " ", peakTypeToText,         valueFromTextWithoutUnit, &P::band2PeakType },
    { ID::envtunelowcut,  "EF1 LEVEL",  -12.0f,  24.0f,    0.1f,      0.64f, "",  levelToText,            valueFromText,            &P::follower1Level },
    { ID::envtunehighcut, "EF2 LEVEL",  -12.0f,  24.0f,    0.1f,      0.64f, "",  levelToText,            valueFromText,            &P::follower2Level },
    { ID::mubtn,          "Mu",         0.0f,    1.0f,     1.0f,      1.0f,  "",  muToText,               valueFromText,            &P::muModeOn },
    { ID::delaypos,       "Delay @ :",  0.0f,    1.0f,     1.0f,      1.0f,  "",  delayPositionToText,    valueFromText,            &P::delayPosition },
};
// clang-format on

float ParameterTable::asReported (const juce::String& parameterID, float value)
{
    // This is a linear scan in which the first row with this identifier supplies the range. For
    // the EF1 ATK row (0.25..1900), a value of 0.1 becomes 0.25 and 2500 becomes 1900.
    for (const auto& row : rows)
        if (row.id == parameterID)
            return juce::jlimit (row.start, row.end, value);

    // An identifier with no row is returned unchanged, so callers get a value back for any name.
    return value;
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout CorvaneAudioProcessor::createParameterLayout()
{
    // The layout takes each default from its mirror as it stands now, so every mirror must already
    // hold its starting value when this runs. Each name goes through juce::translate, which
    // returns it unchanged when no translation matches.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // One float parameter is added per row, in row order, which is the order the host shows. The
    // array is declared with 52 elements and each row holds a reference member, so the initializer
    // list must name exactly 52 rows for the code to compile.
    for (const auto& row : ParameterTable::rows)
    {
        // The range snaps to the row's interval and uses its skew without symmetry. A skew below 1
        // gives low values more of the control's travel; for example, LPF 40..24000 with skew 0.5
        // maps the halfway point to 40 + 23960 × 0.5² = 6030 Hz. The row's text conversions become
        // the parameter's string functions, so the host's display and typed entry both pass
        // through them.
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { row.id },
            juce::translate (row.name),
            juce::NormalisableRange<float> (row.start, row.end, row.interval, row.skew, false),
            (this->*row.mirror).load(),
            juce::AudioParameterFloatAttributes()
                .withLabel (row.label)
                .withCategory (juce::AudioProcessorParameter::genericParameter)
                .withStringFromValueFunction (row.toText)
                .withValueFromStringFunction (row.fromText)));
    }

    return layout;
}

// The row's member pointer is resolved against this processor. That yields the atomic the handlers
// store into and redeliver reads from.
std::atomic<float>* CorvaneAudioProcessor::findMirror (const juce::String& parameterID) noexcept
{
    // This uses the same first-match scan as asReported, so a second row with the same identifier
    // would leave its mirror unreachable.
    for (const auto& row : ParameterTable::rows)
        if (row.id == parameterID)
            return &(this->*row.mirror);

    // Returns nullptr for an unknown identifier, which redeliver checks before doing anything.
    return nullptr;
}
