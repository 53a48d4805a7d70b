/*
 * Draws a band's curve selector from its film strip, first painting a glow picture behind the
 * frame while lit; clearLit turns the glow off.
 */
#include "gui/looks/PeakNotchShapeTypeLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style PeakNotchShapeTypeLAFStyle { 92.0f, 91.0f, 17.0f, 6, &GuiImages::curveSelectorStrip (GuiImages::CurveSelectorStrip::band1), 0.7541f, 2.0f, 0.75f, 0.35f, 0.85f, 0.16f, 1.0f };
} // namespace

PeakNotchShapeTypeLAF::PeakNotchShapeTypeLAF()
    : FilmStripKnobLAF (PeakNotchShapeTypeLAFStyle)
{
}

void PeakNotchShapeTypeLAF::setStripType (GuiImages::CurveSelectorStrip strip) { useStripOf (GuiImages::curveSelectorStrips, strip); }

void PeakNotchShapeTypeLAF::clearLit()
{
    lit = false;

    // Repaints the slider that the base class recorded, but not while layoutChanged is set or
    // before any slider has been drawn.
    if (ownerSlider != nullptr && ! layoutChanged)
        ownerSlider->repaint();
}

void PeakNotchShapeTypeLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle, juce::Slider& slider)
{
    // A stored frame width of zero would divide by zero below, so the glow is then skipped.
    if (const auto frameSize = getStoredFrameSize(); lit && frameSize.x > 0)
    {
        const auto w = (float) knobWidth;
        // The glow keeps its aspect ratio at knob width: a 200x100 frame on a 92-wide knob is 46
        // high, centred in the knob area.
        const auto h = w * ((float) frameSize.y / (float) frameSize.x);
        pictures.drawFrame (g, GuiImages::peakNotchOverlay, 1, 0, juce::Rectangle<float> (w, h).withCentre ({ w / 2.0f, (float) knobHeight / 2.0f }), slider.getLocalBounds());
    }

    FilmStripKnobLAF::drawRotarySlider (g, x, y, width, height, sliderPos, startAngle, endAngle, slider);
}
