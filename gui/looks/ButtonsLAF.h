#pragma once

#include "gui/looks/FilmStripKnobLAF.h"

/** Draws a toggle button from a two-frame switch strip: frame 0 (the upper half) off, frame 1 on. An unlit
    switch (its section bypassed) shows frame 0 whatever its state, except the panel's bypass switch
    itself. In flash mode a press shows frame 1 for four 50 ms ticks, whatever the toggle state; the press is heard
    as a mouse event of the button, so a click released at once still flashes.

    It shares the film-strip family's slider drawing (as the two-position routing selector draws it), though no
    control of the panel draws a slider with it. */
class ButtonsLAF : public FilmStripKnobLAF
{
public:
    ButtonsLAF();
    ~ButtonsLAF() override;

    /** Chooses the switch strip; a value outside the strips leaves the switch without a strip and keeps the stored one. */
    void setStripType (GuiImages::SwitchStrip);

    /** Lights or unlights the switch, repainting its button when it has been laid out. */
    void setLit (bool shouldBeLit);

    /** From now on a press on this button flashes it instead of showing its toggle state. */
    void setFlashMode (juce::Button& button);

    /** The drawing size, in pixels, of the button as its owner lays it out. */
    void setKnobSize (double width, double height);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The flash. */
    void timerCallback() override;

    /** A press on the flashing button. */
    void mouseDown (const juce::MouseEvent&) override;

    static constexpr int numStripTypes = (int) GuiImages::SwitchStrip::count;
    static constexpr int flashTimerPeriodMs = 50;

private:
    GuiImages::SwitchStrip stripType = GuiImages::SwitchStrip::panelBypass;
    int flashMode = 0;
    int flashRunning = 0;
    int flashFrame = 0;
    int flashTicks = 0;
    juce::Component::SafePointer<juce::ToggleButton> ownerButton; // drawn last after a layout change
    juce::Component::SafePointer<juce::Button> flashingButton;
    int lit = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonsLAF)
};
