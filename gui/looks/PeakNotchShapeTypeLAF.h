#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** The six-position notch/peak curve selectors. A lit selector draws a glow picture behind its frame. */
class PeakNotchShapeTypeLAF : public FilmStripKnobLAF
{
public:
    PeakNotchShapeTypeLAF();

    /** Chooses the strip of the band whose selector it draws. */
    void setStripType (GuiImages::CurveSelectorStrip);

    /** Unlights the selector and repaints it when it has been laid out. */
    void clearLit();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    bool lit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakNotchShapeTypeLAF)
};
