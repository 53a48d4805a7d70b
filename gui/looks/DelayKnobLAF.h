#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The small knobs of the output delay and the envelope tuning: a narrow frame in the upper half of its area,
    the slider area half the knob size and a value box as wide as the knob. */
class DelayKnobLAF : public FilmStripKnobLAF
{
public:
    DelayKnobLAF();

    /** Chooses the knob's own strip again. */
    void reloadStrip();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayKnobLAF)
};
