#include "gui/looks/OutMixKnobLAF.h"

namespace
{
const GuiImages::EmbeddedPng* const strips[] = { &GuiImages::outMixKnobStrip0, &GuiImages::outMixKnobStrip1 };

// Knob size, font, frames, strips, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style OutMixKnobLAFStyle { 85.0f, 84.0f, 17.0f, 180, &GuiImages::outMixKnobStrip0, strips, 2, 1.0f, 2.2f, 0.9f, 0.15f, 0.92f, 0.15f, 1.0f };
} // namespace

OutMixKnobLAF::OutMixKnobLAF()
    : FilmStripKnobLAF (OutMixKnobLAFStyle)
{
}
