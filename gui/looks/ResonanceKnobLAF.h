#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The filter resonance knobs: 140 frames, one strip per filter. Until its strip type is set it shows
    the first follower's knob strip cut into its own 140 frames. */
class ResonanceKnobLAF : public FilmStripKnobLAF
{
public:
    ResonanceKnobLAF();

    /** Chooses the strip of the filter whose resonance knob it draws. */
    void setStripType (GuiImages::ResonanceKnobStrip);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResonanceKnobLAF)
};
