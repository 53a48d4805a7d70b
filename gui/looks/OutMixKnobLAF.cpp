#include "gui/looks/OutMixKnobLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style OutMixKnobLAFStyle { 85.0f, 84.0f, 17.0f, 180, &GuiImages::outMixKnobStrip (GuiImages::OutMixKnobStrip::mix), 1.0f, 2.2f, 0.9f, 0.15f, 0.92f, 0.15f, 1.0f };
} // namespace

OutMixKnobLAF::OutMixKnobLAF()
    : FilmStripKnobLAF (OutMixKnobLAFStyle)
{
}

void OutMixKnobLAF::setStripType (GuiImages::OutMixKnobStrip strip) { useStripOf (GuiImages::outMixKnobStrips, strip); }
