#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The four large frequency knobs (and the step selectors laid over two of them). The value box stays shown,
    without a background, in translucent red text. Until its strip type is set it shows the envelope knob's
    strip cut into its own 180 frames. */
class FilterKnobLAF : public FilmStripKnobLAF
{
public:
    FilterKnobLAF();

    /** Variant 0: high-pass, 1: notch/peak 1, 2: notch/peak 2, 3: low-pass. */
    using FilmStripKnobLAF::setStripType;

    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    void hideValueBoxForLayout() override {}
    void showValueBoxOnHover() override {}
    void finishLayoutPass() override;
    void fadeValueBox() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterKnobLAF)
};
