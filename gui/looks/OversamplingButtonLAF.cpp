/*
 * Draws the oversampling toggle as its on or off picture, chosen by toggle state and stretched
 * over the button's whole bounds.
 */
#include "gui/looks/OversamplingButtonLAF.h"

OversamplingButtonLAF::OversamplingButtonLAF() = default;

void OversamplingButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto& picture = button.getToggleState() ? GuiImages::oversamplingButtonOn : GuiImages::oversamplingButtonOff;
    pictures.drawFrame (g, picture, 1, 0, button.getLocalBounds().toFloat(), button.getLocalBounds());
}
