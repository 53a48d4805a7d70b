#include "gui/looks/DriveKnobLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style DriveKnobLAFStyle { 85.0f, 84.0f, 17.0f, 180, &GuiImages::driveKnobStrip, 1.0f, 2.4f, 0.75f, 0.2f, 0.9f, 0.16f, 1.0f };
} // namespace

DriveKnobLAF::DriveKnobLAF()
    : FilmStripKnobLAF (DriveKnobLAFStyle)
{
}
