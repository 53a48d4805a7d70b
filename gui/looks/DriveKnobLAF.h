#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The drive knob: 180 frames, drawn a little above the middle of its area, its value box fading. */
class DriveKnobLAF : public FilmStripKnobLAF
{
public:
    DriveKnobLAF();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveKnobLAF)
};
