#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The two-position envelope routing selectors, one strip per follower. */
class FollowerRouteSelectorLAF : public FilmStripKnobLAF
{
public:
    FollowerRouteSelectorLAF();

    /** Variant 0: envRouteStrip0, 1: envRouteStrip1. */
    using FilmStripKnobLAF::setStripType;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FollowerRouteSelectorLAF)
};
