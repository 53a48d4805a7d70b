#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The envelope followers' attack, release and amount knobs, one strip per follower. */
class FollowerKnobLAF : public FilmStripKnobLAF
{
public:
    FollowerKnobLAF();

    /** Chooses the strip of the follower whose knobs it draws. */
    void setStripType (GuiImages::FollowerKnobStrip);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FollowerKnobLAF)
};
