#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The filter resonance knobs: 140 frames, one strip per filter. Until its strip type is set it shows
    the envelope knob's strip cut into its own 140 frames. */
class ResonanceKnobLAF : public FilmStripKnobLAF
{
public:
    ResonanceKnobLAF();

    /** Variant 0: resKnobStrip0, 1: resKnobStrip1. */
    using FilmStripKnobLAF::setStripType;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResonanceKnobLAF)
};
