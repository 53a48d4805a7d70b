#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The output volume and mix knobs, with a wide, low value box. */
class OutMixKnobLAF : public FilmStripKnobLAF
{
public:
    OutMixKnobLAF();

    /** Chooses the strip of the knob it draws. */
    void setStripType (GuiImages::OutMixKnobStrip);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutMixKnobLAF)
};
