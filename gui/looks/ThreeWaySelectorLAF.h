#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The three-position selectors (slopes, ranges, follower speeds, drive position). Their value box never shows:
    a hover hides it, and the selector is repainted six ticks after the pointer has left. */
class ThreeWaySelectorLAF : public FilmStripKnobLAF
{
public:
    ThreeWaySelectorLAF();

    /** Stores the size only: the slider keeps the layout of its first draw. */
    void setKnobSize (float width, float height) override;

private:
    void showValueBoxOnHover() override;
    void finishLayoutPass() override;
    void fadeValueBox() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeWaySelectorLAF)
};
