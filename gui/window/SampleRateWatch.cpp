/*
 * Compares the host's sample rate with the rate the editor last adapted to. On a change it stores
 * the new rate, remembers or restores the oversampling type, updates the type selector's look and
 * the oversampling switch, and gives the low-pass knob its new range, maximum and Alt-double-click
 * value.
 */
#include "gui/window/SampleRateWatch.h"

#include "core/ParameterIDs.h"
#include "dsp/sections/CutoffSteps.h"

SampleRateWatch::SampleRateWatch (EditorInterface& p, TopRow& row, MainPanel& panelToAdapt)
    : audioProcessor (p)
    , topRow (row)
    , panel (panelToAdapt)
{
}

bool SampleRateWatch::check()
{
    const auto rate = (int) audioProcessor.getAudioProcessor().getSampleRate();

    if (rate == audioProcessor.getEditorSampleRate())
        return false;

    // Stored first, so the next poll at this rate returns at once.
    audioProcessor.setEditorSampleRate (rate);

    if (rate > 96000)
    {
        rememberedOversamplingType = audioProcessor.getDeliveredValue (ParameterIDs::oversampletype);
    }
    else if (rememberedOversamplingType > -1.0f)
    {
        // Only a type remembered above 96 kHz is restored, e.g. 192000 to 48000; from 44100 to
        // 48000 nothing is.
        topRow.getOversamplingTypeSlider().setValue (rememberedOversamplingType, juce::sendNotificationSync);
    }

    topRow.getOversamplingTypeLook().updateForSampleRate (rate);

    auto& oversampling = topRow.getOversamplingSwitch();

    if (! TopRow::isOversamplingOffered (rate))
    {
        // A switch that is already off is left as it stands.
        if (oversampling.getToggleState())
        {
            oversampling.setToggleState (false, juce::sendNotificationSync);
            oversampling.setVisible (false);
        }
    }
    else
    {
        oversampling.setVisible (true);
    }

    const auto maximum = CutoffSteps::lowPassMaximumForSampleRate (rate);
    auto& hcut = panel.getSlider (ParameterIDs::hcut);
    FrequencyReactions::setLpfKnobMaximum (maximum, hcut);
    audioProcessor.setLpfMaximum ((float) maximum);
    // An Alt-double-click puts the knob back at the new maximum.
    hcut.setDoubleClickReturnValue (true, maximum, juce::ModifierKeys::altModifier);
    return true;
}
