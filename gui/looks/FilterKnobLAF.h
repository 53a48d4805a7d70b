#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The four large frequency knobs (and the step selectors laid over two of them). The value box stays shown,
    without a background, in translucent red text. Until its strip type is set it shows the first follower's knob
    strip cut into its own 180 frames. */
class FilterKnobLAF : public FilmStripKnobLAF
{
public:
    FilterKnobLAF();

    /** Chooses the strip of the knob it draws (a step selector shares its knob's). */
    void setStripType (GuiImages::FilterKnobStrip);

    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    void hideValueBoxForLayout() override {}
    void showValueBoxOnHover() override {}
    void finishLayoutPass() override;
    void fadeValueBox() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterKnobLAF)
};
