#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The envelope followers' attack, release and amount knobs, one strip per follower. */
class FollowerKnobLAF : public FilmStripKnobLAF
{
public:
    FollowerKnobLAF();

    /** Variant 0: envKnobStrip0, 1: envKnobStrip1. */
    using FilmStripKnobLAF::setStripType;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FollowerKnobLAF)
};
