#include "gui/looks/FollowerKnobLAF.h"

namespace
{
const GuiImages::EmbeddedPng* const strips[] = { &GuiImages::envKnobStrip0, &GuiImages::envKnobStrip1 };

// Knob size, font, frames, strips, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style FollowerKnobLAFStyle { 85.0f, 84.0f, 17.0f, 160, &GuiImages::envKnobStrip0, strips, 2, 1.0f, 2.5f, 0.75f, 0.35f, 0.85f, 0.16f, 1.0f };
} // namespace

FollowerKnobLAF::FollowerKnobLAF()
    : FilmStripKnobLAF (FollowerKnobLAFStyle)
{
}
