/*
 * Draws a toggle button as one frame of a two-frame switch strip. The strip is chosen by
 * setStripType, and the frame by flash mode, the lit state and the toggle state. setFlashMode
 * listens for presses on one button. mouseDown shows frame 1 and starts a 50 ms timer that counts
 * ticks back to frame 0. The first draw after setKnobSize records the button that setLit and the
 * timer repaint.
 */
#include "gui/looks/ButtonsLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style ButtonsLAFStyle { 85.0f, 84.0f, 17.0f, 2, &GuiImages::followerRouteStrip (GuiImages::FollowerRouteStrip::follower1), 1.0f, 2.0f, 0.75f, 0.25f, 0.9f, 0.16f, 1.0f };
} // namespace

ButtonsLAF::ButtonsLAF()
    : FilmStripKnobLAF (ButtonsLAFStyle)
{
}

void ButtonsLAF::setStripType (GuiImages::SwitchStrip strip)
{
    // An out-of-range value keeps the stored strip type, but useStripOf below still clears the
    // strip, so nothing is drawn.
    if (juce::isPositiveAndBelow ((int) strip, numStripTypes))
        stripType = strip;

    useStripOf (GuiImages::buttonStrips, strip);
}

void ButtonsLAF::setLit (bool shouldBeLit)
{
    lit = shouldBeLit ? 1 : 0;

    // ownerButton is recorded by the first draw after a layout change. Until then there is nothing
    // to repaint.
    if (ownerButton != nullptr && ! layoutChanged)
        ownerButton->repaint();
}

ButtonsLAF::~ButtonsLAF()
{
    if (flashingButton != nullptr)
        flashingButton->removeMouseListener (this);
}

void ButtonsLAF::setFlashMode (juce::Button& button)
{
    flashMode = 1;

    // Only one button is listened to at a time; the previous one is released.
    if (flashingButton != nullptr)
        flashingButton->removeMouseListener (this);

    flashingButton = &button;
    button.addMouseListener (this, false);
}

void ButtonsLAF::mouseDown (const juce::MouseEvent& event)
{
    // A press during a running flash is ignored rather than restarting it.
    if (flashingButton == nullptr || event.eventComponent != flashingButton.getComponent() || flashRunning != 0)
        return;

    flashFrame = 1;
    startTimer (flashTimerPeriodMs);
    flashRunning = 1;
    flashingButton->repaint();
}

void ButtonsLAF::setKnobSize (double width, double height)
{
    layoutChanged = true;
    knobWidth = width;
    knobHeight = height;
}

void ButtonsLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    if (layoutChanged)
    {
        ownerButton = &button;
        layoutChanged = false;
    }

    int frame;

    // In flash mode the toggle state plays no part.
    if (flashMode != 0)
        frame = flashFrame;
    else if (lit == 1 || stripType == GuiImages::SwitchStrip::panelBypass)
    {
        frame = button.getToggleState() ? 1 : 0;
    }
    else
    {
        frame = 0;
    }

    const auto frameSize = getStoredFrameSize();

    if (frameSize.x <= 0 || ! juce::isPositiveAndBelow (frame, (int) frameCount))
        return;

    const auto width = (float) knobWidth;
    // Keeps the frame's aspect ratio: with a width of 85 and 170 by 100 frames, the height is 50.
    const auto height = (float) knobWidth * ((float) frameSize.y / (float) frameSize.x);
    const auto area = juce::Rectangle<float> ((float) knobWidth / 2.0f - width / 2.0f, (float) knobHeight / 2.0f - height / 2.0f, width, height);
    pictures.drawFrame (g, *strip, (int) frameCount, frame, area, button.getLocalBounds());
}

void ButtonsLAF::timerCallback()
{
    // The flash ends on the fourth tick, about 200 ms after the press.
    if (++flashTicks > 3)
    {
        flashFrame = 0;
        stopTimer();
        flashRunning = 0;
        flashTicks = 0;
    }

    if (ownerButton != nullptr)
        ownerButton->repaint();
}
