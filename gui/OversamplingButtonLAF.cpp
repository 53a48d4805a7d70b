/*
 * Draws the oversampling switch as its on or off picture, both decoded once at construction and
 * stretched over the whole button; a picture that failed to decode draws nothing.
 */
#include "gui/OversamplingButtonLAF.h"

OversamplingButtonLAF::OversamplingButtonLAF()
    : onImage (GuiImages::oversamplingButtonOn.load())
    , offImage (GuiImages::oversamplingButtonOff.load())
{
}

void OversamplingButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto& image = button.getToggleState() ? onImage : offImage;

    if (image.isValid())
        g.drawImage (image, button.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
