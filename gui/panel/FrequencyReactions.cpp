#include "gui/panel/FrequencyReactions.h"

#include "core/ParameterIDs.h"
#include "dsp/sections/CutoffSteps.h"

#include <cmath>
#include <limits>

namespace
{
// A range selector moves its band knob into one decade, carrying the band frequency along.
struct DecadeShift
{
    float from, below, multiplier, divisor;
};

struct Decade
{
    float low, high;
    DecadeShift shifts[2];
};

constexpr float anyLow = std::numeric_limits<float>::lowest();
constexpr double fullLow = 20.0, fullHigh = 20000.0; // a band knob's range with its range switch off

// clang-format off
// Frequencies of 20000 Hz and more stay where they are; below 20 Hz only the middle decade moves them.
constexpr Decade decades[] {
    { 20.0f,   200.0f,   { { 200.0f, 2000.0f, 1.0f, 10.0f },   { 2000.0f, 20000.0f, 1.0f, 100.0f } } },
    { 200.0f,  2000.0f,  { { anyLow, 200.0f, 10.0f, 1.0f },    { 2000.0f, 20000.0f, 1.0f, 10.0f } } },
    { 2000.0f, 20000.0f, { { 20.0f, 200.0f, 100.0f, 1.0f },    { 200.0f, 2000.0f, 10.0f, 1.0f } } },
};
// clang-format on

float plainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

//==============================================================================
FrequencyReactions::FrequencyReactions (EditorInterface& processorToControl, const Controls& controls)
    : audioProcessor (processorToControl)
    , bands { { controls.range1, controls.range1Switch, controls.np1, ParameterIDs::np1, ParameterIDs::range1, ParameterIDs::range1sw, 0 },
              { controls.range2, controls.range2Switch, controls.np2, ParameterIDs::np2, ParameterIDs::range2, ParameterIDs::range2sw, 1 } }
    , lcut (controls.lcut)
    , lcutSteps (controls.lcutSteps)
    , hcut (controls.hcut)
    , hcutSteps (controls.hcutSteps)
{
    for (auto& band : bands)
    {
        band.range.addListener (this);
        band.rangeSwitch.addListener (this);
        showRange (band);
    }

    lcutSteps.addListener (this);
    hcutSteps.addListener (this);
}

FrequencyReactions::~FrequencyReactions()
{
    for (auto& band : bands)
    {
        band.range.removeListener (this);
        band.rangeSwitch.removeListener (this);
    }

    lcutSteps.removeListener (this);
    hcutSteps.removeListener (this);
}

//==============================================================================
bool FrequencyReactions::isMadeOnTheControl (const juce::Slider& slider, const juce::RangedAudioParameter* parameter)
{
    // A listener registered after the attachment hears of a change before it: a value the control took
    // itself has not reached the parameter yet, while one passed on from the parameter is already there.
    return parameter == nullptr || std::abs ((double) plainValue (*parameter) - slider.getValue()) > 1.0e-3;
}

bool FrequencyReactions::isMadeOnTheControl (const juce::Button& button, const juce::RangedAudioParameter* parameter)
{
    return parameter == nullptr || (parameter->getValue() >= 0.5f) != button.getToggleState();
}

juce::RangedAudioParameter* FrequencyReactions::parameter (const juce::String& id) const
{
    return audioProcessor.getValueTreeState().getParameter (id);
}

void FrequencyReactions::sliderValueChanged (juce::Slider* changed)
{
    for (auto& band : bands)
        if (changed == &band.range)
            bandChanged (band, isMadeOnTheControl (band.range, parameter (band.rangeID)));

    if ((changed == &lcutSteps && isMadeOnTheControl (lcutSteps, parameter (ParameterIDs::lcutstpslr)))
        || (changed == &hcutSteps && isMadeOnTheControl (hcutSteps, parameter (ParameterIDs::hcutstpslr))))
        applyStep (*changed);
}

void FrequencyReactions::buttonClicked (juce::Button* clicked)
{
    for (auto& band : bands)
        if (clicked == &band.rangeSwitch)
            bandChanged (band, isMadeOnTheControl (band.rangeSwitch, parameter (band.switchID)));
}

void FrequencyReactions::bandChanged (Band& band, bool byTheUser)
{
    if (! byTheUser)
        showRange (band);
    else if (band.rangeSwitch.getToggleState())
        moveIntoDecade (band);
    else
        band.knob.setRange (fullLow, fullHigh, 0.0); // the frequency stays where it is
}

//==============================================================================
void FrequencyReactions::showRange (Band& band)
{
    if (! band.rangeSwitch.getToggleState())
    {
        band.knob.setRange (fullLow, fullHigh, 0.0);
    }
    else
    {
        const auto range = band.range.getValue();

        for (size_t r = 0; r < std::size (decades); ++r)
            if (range == (double) r)
                band.knob.setRange (decades[r].low, decades[r].high, 0.0);
    }

    // A narrower range has moved the knob inside without telling the parameter; a wider one brings back the
    // frequency the parameter kept.
    if (auto* knobParameter = parameter (band.knobID))
        band.knob.setValue (plainValue (*knobParameter), juce::dontSendNotification);
}

void FrequencyReactions::moveIntoDecade (Band& band)
{
    auto& knob = band.knob;
    auto frequency = audioProcessor.getBandFrequency (band.index);
    const auto range = band.range.getValue();

    for (size_t r = 0; r < std::size (decades); ++r)
    {
        if (range != (double) r)
            continue;

        knob.setRange (decades[r].low, decades[r].high, 0.0);

        for (const auto& shift : decades[r].shifts)
        {
            if (frequency >= shift.from && frequency < shift.below)
            {
                frequency = frequency * shift.multiplier / shift.divisor;
                break;
            }
        }
    }

    // The processor takes the moved frequency at once, before the knob's asynchronous update reaches
    // the parameter; its handlers serialise with the audio callback.
    const auto landed = knob.getValue();
    knob.setValue (frequency, juce::sendNotificationAsync);
    audioProcessor.deliverParameterChange (band.knobID, frequency);

    // The new range has already moved the knob inside without a notification. Where it landed right on
    // the new frequency, none follows either, and the parameter would keep a frequency the processor
    // no longer plays (and bring it back with the saved state).
    if (landed == (double) frequency)
        if (auto* knobParameter = parameter (band.knobID))
            if (plainValue (*knobParameter) != frequency)
            {
                knobParameter->beginChangeGesture();
                knobParameter->setValueNotifyingHost (knobParameter->convertTo0to1 (frequency));
                knobParameter->endChangeGesture();
            }
}

void FrequencyReactions::applyStep (juce::Slider& selector)
{
    const auto highPass = &selector == &lcutSteps;
    const auto& cutoffSteps = highPass ? CutoffSteps::highPass : CutoffSteps::lowPass;
    auto& knob = highPass ? lcut : hcut;
    const auto step = (int) selector.getValue();

    if (const auto* cutoffStep = cutoffSteps.getStep (step))
        knob.setValue (cutoffStep->frequency, juce::sendNotification);
    else if (step == cutoffSteps.getTopSelectorStep())
        knob.setValue (highPass ? CutoffSteps::highPassMaximum : (double) audioProcessor.getLpfMaximum(), juce::sendNotification);
}

void FrequencyReactions::moveSelectorsToKnobs()
{
    lcutSteps.setValue (CutoffSteps::highPass.getSelectorStepFor (lcut.getValue()), juce::sendNotificationAsync);
    applyStep (lcutSteps);

    hcutSteps.setValue (CutoffSteps::lowPass.getSelectorStepFor (hcut.getValue()), juce::sendNotificationAsync);
    applyStep (hcutSteps);
}

//==============================================================================
void FrequencyReactions::setLpfKnobMaximum (int maximum, juce::Slider& knob)
{
    const auto value = knob.getValue();

    if (value < 20.0)
        knob.setValue (20.0, juce::sendNotification);
    else if (value > (double) maximum)
        knob.setValue ((double) maximum, juce::sendNotification);

    knob.setRange (20.0, (double) maximum, 0.0);
}
