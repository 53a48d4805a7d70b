#pragma once

#include "core/EditorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the panel's frequency selectors do to their knobs. A range selector, while its switch is on, keeps
    its N/P knob in one decade and carries the band frequency into it; a step selector sets its cutoff knob
    from its table, the low-pass table topping out at the processor's low-pass maximum; stepped mode switched
    on moves each selector to its knob's step and the knob onto it.

    These moves follow the user's gestures on the controls only: drags, clicks and label clicks. A value that
    a control merely passes on from its parameter (a restored state, a preset, the A/B switch, host
    automation) changes a knob's range at most, never a frequency. Message thread only. */
class FrequencyReactions : private juce::Slider::Listener
    , private juce::Button::Listener
{
public:
    struct Controls
    {
        juce::Slider &range1, &range2, &np1, &np2;
        juce::Button &range1Switch, &range2Switch;
        juce::Slider &lcut, &lcutSteps, &hcut, &hcutSteps;
    };

    /** Listens to the selectors and switches, whose parameter attachments must exist already, and gives the
        N/P knobs the ranges their switches and selectors stand at. */
    FrequencyReactions (EditorInterface& processorToControl, const Controls& controlsToWatch);
    ~FrequencyReactions() override;

    /** Stepped mode switched on by the user: each step selector goes to its knob's step (telling its parameter
        asynchronously), and the knob onto that step's frequency. */
    void moveSelectorsToKnobs();

    /** Limits the low-pass knob to 20 Hz .. maximum, moving its value inside first. */
    static void setLpfKnobMaximum (int maximum, juce::Slider& knob);

    /** Whether a control's change, as its listeners hear it, is one the control made itself rather than one
        its attachment passed on from the parameter. Holds for listeners registered after the attachment. */
    static bool isMadeOnTheControl (const juce::Slider&, const juce::RangedAudioParameter*);
    static bool isMadeOnTheControl (const juce::Button&, const juce::RangedAudioParameter*);

private:
    struct Band
    {
        juce::Slider& range;
        juce::Button& rangeSwitch;
        juce::Slider& knob;
        juce::String knobID, rangeID, switchID;
        int index; // the band whose frequency the processor applies
    };

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    void bandChanged (Band&, bool byTheUser);
    void moveIntoDecade (Band&);
    void showRange (Band&);
    void applyStep (juce::Slider& selector);

    juce::RangedAudioParameter* parameter (const juce::String& id) const;

    EditorInterface& audioProcessor;
    Band bands[2];
    juce::Slider &lcut, &lcutSteps, &hcut, &hcutSteps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyReactions)
};
