/*
 * Adapts the film-strip knob look-and-feel to three-position selectors: showValueBoxOnHover hides
 * the value box and starts a timer, and fadeValueBox counts its calls once the box is out of use,
 * then hides it.
 */
#include "gui/looks/ThreeWaySelectorLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style ThreeWaySelectorLAFStyle { 60.0f, 80.0f, 15.0f, 3, &GuiImages::threeStateStrip, 1.0f, 2.0f, 1.0f, 0.38f, 0.9f, 0.19f, 1.0f };
} // namespace

ThreeWaySelectorLAF::ThreeWaySelectorLAF()
    : FilmStripKnobLAF (ThreeWaySelectorLAFStyle)
{
}

void ThreeWaySelectorLAF::setKnobSize (float width, float height)
{
    knobWidth = width;
    knobHeight = height;
}

void ThreeWaySelectorLAF::showValueBoxOnHover()
{
    // Acts only for an enabled value box on a slider that is nearly opaque, with alpha above 0.9.
    if (valueBox != nullptr && ownerSlider != nullptr && valueBox->isEnabled() && ownerSlider->getAlpha() > 0.9f)
    {
        valueBox->setVisible (false);
        startTimer (hoverTimerPeriodMs);
    }
}

void ThreeWaySelectorLAF::finishLayoutPass() { applyValueBoxColours(); }

void ThreeWaySelectorLAF::fadeValueBox()
{
    if (valueBox == nullptr)
    {
        stopTimer();
        return;
    }

    // Once set, fading stays set until the count completes, so counting goes on even if the box
    // comes back into use.
    if (! isValueBoxInUse())
        fading = true;

    if (fading)
        ++fadeTicks;

    if (fadeTicks >= 6)
    {
        valueBox->setVisible (false);

        if (ownerSlider != nullptr)
            ownerSlider->repaint();

        stopTimer();
        fadeTicks = 0;
        fading = false;
    }
}
