#include "gui/looks/ResonanceKnobLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style ResonanceKnobLAFStyle { 85.0f, 84.0f, 17.0f, 140, &GuiImages::followerKnobStrip (GuiImages::FollowerKnobStrip::follower1), 1.0f, 2.5f, 0.75f, 0.25f, 0.92f, 0.16f, 1.0f };
} // namespace

ResonanceKnobLAF::ResonanceKnobLAF()
    : FilmStripKnobLAF (ResonanceKnobLAFStyle)
{
}

void ResonanceKnobLAF::setStripType (GuiImages::ResonanceKnobStrip strip) { useStripOf (GuiImages::resonanceKnobStrips, strip); }
