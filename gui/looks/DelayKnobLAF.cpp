#include "gui/looks/DelayKnobLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style DelayKnobLAFStyle { 85.0f, 84.0f, 17.0f, 140, &GuiImages::delayKnobStrip, 0.6f, 2.8f, 1.0f, 0.4f, 0.85f, 0.3f, 0.5f };
} // namespace

DelayKnobLAF::DelayKnobLAF()
    : FilmStripKnobLAF (DelayKnobLAFStyle)
{
}

void DelayKnobLAF::reloadStrip() { useStrip (&GuiImages::delayKnobStrip); }
