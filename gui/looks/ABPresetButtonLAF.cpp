#include "gui/looks/ABPresetButtonLAF.h"

namespace
{
/** The picture pair of a mode and variant. */
struct ImageSet
{
    int mode, variant; // variant -1: any
    GuiImages::AbButtonImage on, off;
};

constexpr ImageSet imageSets[] = {
    { 0, -1, GuiImages::abWideOn, GuiImages::abWideOff },
    { 2, 0, GuiImages::abCopyToBOn, GuiImages::abCopyToBOff },
    { 2, 1, GuiImages::abCopyToAOn, GuiImages::abCopyToAOff },
};
} // namespace

void ABPresetButtonLAF::setVariant (int newVariant)
{
    variant = newVariant;
    setImageSet();
}

void ABPresetButtonLAF::setMode (int newMode)
{
    mode = newMode;
    setImageSet();
}

void ABPresetButtonLAF::setImageSet()
{
    for (const auto& set : imageSets)
    {
        if (set.mode == mode && (set.variant < 0 || set.variant == variant))
        {
            onImage = &GuiImages::abButtonImages[set.on];
            offImage = &GuiImages::abButtonImages[set.off];
            return;
        }
    }
}

void ABPresetButtonLAF::triggerFlash() { flashRequest = 1; }

void ABPresetButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    bool showOn;

    if (mode == 0 || mode == 1)
    {
        showOn = button.getToggleState();
    }
    else if (mode == 2)
    {
        if (flashRequest != 0)
        {
            flashRequest = 0;
            flashOn = 1;
            startTimer (flashPeriodMs);
            ownerButton = &button;
        }

        showOn = flashOn != 0;
    }
    else
    {
        return;
    }

    if (const auto* picture = showOn ? onImage : offImage)
        pictures.drawFrame (g, *picture, 1, 0, button.getLocalBounds().toFloat(), button.getLocalBounds());
}

void ABPresetButtonLAF::timerCallback()
{
    stopTimer();
    flashOn = 0;

    if (ownerButton != nullptr)
        ownerButton->repaint();
}
