#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The two-position envelope routing selectors, one strip per follower. */
class FollowerRouteSelectorLAF : public FilmStripKnobLAF
{
public:
    FollowerRouteSelectorLAF();

    /** Chooses the strip of the follower whose selector it draws. */
    void setStripType (GuiImages::FollowerRouteStrip);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FollowerRouteSelectorLAF)
};
