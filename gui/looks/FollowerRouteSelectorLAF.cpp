#include "gui/looks/FollowerRouteSelectorLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style FollowerRouteSelectorLAFStyle { 85.0f, 84.0f, 17.0f, 2, &GuiImages::followerRouteStrip (GuiImages::FollowerRouteStrip::follower1), 1.0f, 2.0f, 0.75f, 0.25f, 0.9f, 0.16f, 1.0f };
} // namespace

FollowerRouteSelectorLAF::FollowerRouteSelectorLAF()
    : FilmStripKnobLAF (FollowerRouteSelectorLAFStyle)
{
}

void FollowerRouteSelectorLAF::setStripType (GuiImages::FollowerRouteStrip strip) { useStripOf (GuiImages::followerRouteStrips, strip); }
