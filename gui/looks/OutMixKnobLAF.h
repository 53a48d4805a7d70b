#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The output volume and mix knobs, with a wide, low value box. */
class OutMixKnobLAF : public FilmStripKnobLAF
{
public:
    OutMixKnobLAF();

    /** Variant 0: outMixKnobStrip0, 1: outMixKnobStrip1. */
    using FilmStripKnobLAF::setStripType;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutMixKnobLAF)
};
