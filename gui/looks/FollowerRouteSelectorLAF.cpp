#include "gui/looks/FollowerRouteSelectorLAF.h"

namespace
{
const GuiImages::EmbeddedPng* const strips[] = { &GuiImages::envRouteStrip0, &GuiImages::envRouteStrip1 };

// Knob size, font, frames, strips, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style FollowerRouteSelectorLAFStyle { 85.0f, 84.0f, 17.0f, 2, &GuiImages::envRouteStrip0, strips, 2, 1.0f, 2.0f, 0.75f, 0.25f, 0.9f, 0.16f, 1.0f };
} // namespace

FollowerRouteSelectorLAF::FollowerRouteSelectorLAF()
    : FilmStripKnobLAF (FollowerRouteSelectorLAFStyle)
{
}
