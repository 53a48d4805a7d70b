#include "gui/looks/FollowerKnobLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style FollowerKnobLAFStyle { 85.0f, 84.0f, 17.0f, 160, &GuiImages::followerKnobStrip (GuiImages::FollowerKnobStrip::follower1), 1.0f, 2.5f, 0.75f, 0.35f, 0.85f, 0.16f, 1.0f };
} // namespace

FollowerKnobLAF::FollowerKnobLAF()
    : FilmStripKnobLAF (FollowerKnobLAFStyle)
{
}

void FollowerKnobLAF::setStripType (GuiImages::FollowerKnobStrip strip) { useStripOf (GuiImages::followerKnobStrips, strip); }
