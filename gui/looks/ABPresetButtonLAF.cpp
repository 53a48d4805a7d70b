/*
 * Draws a toggle button from an on/off picture pair chosen by the role and the copy direction.
 * Either setter picks the pair again through setImageSet. triggerFlash only raises a request. The
 * next drawToggleButton of a copy button turns it into a flash, remembers the button and starts
 * the 100 ms timer. timerCallback ends the flash and repaints that button.
 */
#include "gui/looks/ABPresetButtonLAF.h"

namespace
{
using Role = ABPresetButtonLAF::Role;
using CopyDirection = ABPresetButtonLAF::CopyDirection;

/** The picture pair of a role and copy direction. */
struct ImageSet
{
    Role role;
    bool anyDirection;
    CopyDirection direction;
    GuiImages::AbButtonImage on, off;
};

// The first matching entry wins. The switch's entry matches any direction, and each copy direction
// has its own arrow pair.
constexpr ImageSet imageSets[] = {
    { Role::abSwitch, true, CopyDirection::towardsB, GuiImages::abWideOn, GuiImages::abWideOff },
    { Role::copyButton, false, CopyDirection::towardsB, GuiImages::abCopyToBOn, GuiImages::abCopyToBOff },
    { Role::copyButton, false, CopyDirection::towardsA, GuiImages::abCopyToAOn, GuiImages::abCopyToAOff },
};
} // namespace

void ABPresetButtonLAF::setRole (Role newRole)
{
    role = newRole;
    setImageSet();
}

void ABPresetButtonLAF::setCopyDirection (CopyDirection newDirection)
{
    copyDirection = newDirection;
    setImageSet();
}

void ABPresetButtonLAF::setImageSet()
{
    for (const auto& set : imageSets)
    {
        // When no entry matches, the previous pictures stay.
        if (set.role == role && (set.anyDirection || set.direction == copyDirection))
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

    if (role == Role::abSwitch)
    {
        showOn = button.getToggleState();
    }
    else
    {
        // The request is taken up in the draw because only the draw knows which button to repaint
        // when the flash ends.
        if (flashRequest != 0)
        {
            flashRequest = 0;
            flashOn = 1;
            startTimer (flashPeriodMs);
            ownerButton = &button;
        }

        showOn = flashOn != 0;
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
