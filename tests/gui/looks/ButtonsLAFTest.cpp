/*
 * Checks ButtonsLAF, which draws a toggle as one of two frames cut from a switch strip. The checks
 * cover which frame shows for each lit and toggle state, when setLit repaints, how a press in
 * flash mode shows on for four timer ticks, and that a strip type outside the valid range draws
 * nothing. Each check builds a look-and-feel and wraps a ToggleButton in SwitchUnderTest at a
 * fixed size. It then compares a render of the button, pixel for pixel, against expectedFrame,
 * which draws the strip frame where the button must put it.
 */
#include "gui/LookAndFeelTestSupport.h"

#include "gui/looks/ButtonsLAF.h"

using namespace LookAndFeelTestSupport;

namespace
{
/** A toggle drawn by a ButtonsLAF at a size; declared after the look-and-feel so it goes first. */
struct SwitchUnderTest
{
    // Gives the look-and-feel the same size as the button's bounds, so expectedFrame, which scales
    // to that width and height, lines up with what the button draws.
    SwitchUnderTest (ButtonsLAF& laf, int width, int height)
    {
        laf.setKnobSize (width, height);
        button.setLookAndFeel (&laf);
        button.setBounds (0, 0, width, height);
    }

    // Detaches the look-and-feel before the button is destroyed; the caller owns the look-and-feel
    // and must keep it alive for the life of this object.
    ~SwitchUnderTest() { button.setLookAndFeel (nullptr); }

    juce::ToggleButton button;
};

/** Frame i of a switch strip as a toggle of the given size must show it: full width, centred vertically. */
juce::Image expectedFrame (GuiImages::SwitchStrip strip, int i, int width, int height)
{
    // Every switch strip holds two frames; frameOf cuts frame i out of the loaded strip.
    const auto frame = frameOf (GuiImages::switchStrip (strip).load(), 2, i);
    // Keeps the frame's aspect ratio at full width: a frame twice as wide as it is high, drawn 60
    // wide, is 30 high and starts at 35 / 2 - 15 = 2.5.
    const auto h = (float) width * ((float) frame.getHeight() / (float) frame.getWidth());
    return drawn (frame, { 0.0f, (float) height / 2.0f - h / 2.0f, (float) width, h }, width, height);
}
} // namespace

// Only a lit switch that is on shows frame 1, and the panel-bypass strip follows its toggle state
// even while unlit.
TEST (ButtonsLAF, AnUnlitSwitchShowsOffWhateverItsStateExceptTheBypassSwitch)
{
    const struct
    {
        GuiImages::SwitchStrip strip;
        bool lit, on;
        int frame;
    } cases[] = {
        { GuiImages::SwitchStrip::band, true, true, 1 },
        { GuiImages::SwitchStrip::band, true, false, 0 },
        { GuiImages::SwitchStrip::band, false, true, 0 },
        { GuiImages::SwitchStrip::band, false, false, 0 },
        { GuiImages::SwitchStrip::band1Shape, false, true, 0 },
        { GuiImages::SwitchStrip::panelBypass, false, true, 1 },
        { GuiImages::SwitchStrip::panelBypass, false, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("strip " + juce::String ((int) c.strip) + (c.lit ? " lit" : " unlit") + (c.on ? " on" : " off"));
        ButtonsLAF laf;
        laf.setStripType (c.strip);
        laf.setLit (c.lit);
        SwitchUnderTest toggle (laf, 60, 35);
        toggle.button.setToggleState (c.on, juce::dontSendNotification);

        // Guards the check that follows: if the two frames had the same pixels, a match would not
        // show which one was drawn.
        ASSERT_FALSE (samePixels (expectedFrame (c.strip, 0, 60, 35), expectedFrame (c.strip, 1, 60, 35)));
        EXPECT_TRUE (samePixels (render (toggle.button), expectedFrame (c.strip, c.frame, 60, 35)));
    }
}

// Right after construction the button has not been drawn, so setLit makes no repaint; after one
// render it repaints exactly once.
TEST (ButtonsLAF, SetLitRepaintsTheButtonOnlyOnceItHasBeenDrawnAfterALayout)
{
    ButtonsLAF laf;
    laf.setStripType (GuiImages::SwitchStrip::follower);
    SwitchUnderTest toggle (laf, 23, 23);
    toggle.button.setToggleState (true, juce::dontSendNotification);

    {
        RepaintCounter repaints (toggle.button);
        laf.setLit (false);
        EXPECT_EQ (repaints.count(), 0);
    }

    // This render is the button's first draw. It shows frame 0 although the toggle is on, because
    // the switch is unlit.
    EXPECT_TRUE (samePixels (render (toggle.button), expectedFrame (GuiImages::SwitchStrip::follower, 0, 23, 23)));

    {
        RepaintCounter repaints (toggle.button);
        laf.setLit (true);
        EXPECT_EQ (repaints.count(), 1);
    }

    EXPECT_TRUE (samePixels (render (toggle.button), expectedFrame (GuiImages::SwitchStrip::follower, 1, 23, 23)));
}

TEST (ButtonsLAF, InFlashModeAPressShowsOnForFourTicksWhateverTheToggleState)
{
    ButtonsLAF laf;
    laf.setStripType (GuiImages::SwitchStrip::menu);
    SwitchUnderTest menu (laf, 31, 19);
    // Ties flash mode to this button, so it is drawn from presses and the timer rather than from
    // its toggle state.
    laf.setFlashMode (menu.button);
    const auto off = expectedFrame (GuiImages::SwitchStrip::menu, 0, 31, 19), on = expectedFrame (GuiImages::SwitchStrip::menu, 1, 31, 19);

    // The press as the button's mouse listeners hear it; no drawing sees the button held down.
    const auto press = [&menu, &laf]
    {
        const auto now = juce::Time::getCurrentTime();
        // A left-button mouse-down at the button's origin, passed straight to the look-and-feel's
        // mouseDown rather than through the button, so the button itself never enters its down
        // state.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &menu.button, &menu.button, now, {}, now, 1, false);
        RepaintCounter repaints (menu.button);
        laf.mouseDown (event);
        return repaints.count();
    };

    menu.button.setToggleState (true, juce::dontSendNotification);
    // In flash mode an on toggle still shows off until it is pressed.
    EXPECT_TRUE (samePixels (render (menu.button), off));

    // One press gives one repaint, shows on, and starts the timer at flashTimerPeriodMs.
    EXPECT_EQ (press(), 1);
    EXPECT_TRUE (samePixels (render (menu.button), on));
    EXPECT_EQ (laf.getTimerInterval(), ButtonsLAF::flashTimerPeriodMs);

    // Ticks 1 to 3 each repaint once and keep showing on.
    for (int tick = 1; tick <= 3; ++tick)
    {
        RepaintCounter repaints (menu.button);
        laf.timerCallback();
        EXPECT_EQ (repaints.count(), 1);
    }

    EXPECT_TRUE (samePixels (render (menu.button), on));
    EXPECT_TRUE (laf.isTimerRunning());

    // The fourth tick stops the timer and brings back the off frame.
    laf.timerCallback();
    EXPECT_FALSE (laf.isTimerRunning());
    EXPECT_TRUE (samePixels (render (menu.button), off));

    // Holding the button down shows nothing by itself; a new press flashes again.
    menu.button.setState (juce::Button::buttonDown);
    // The down state alone still draws off, because the look-and-feel draws from its own flash and
    // not from the button state.
    EXPECT_TRUE (samePixels (render (menu.button), off));
    press();
    EXPECT_TRUE (samePixels (render (menu.button), on));
}

TEST (ButtonsLAF, AStripTypeOutsideTheFifteenDrawsNothing)
{
    ButtonsLAF laf;
    // count lies past the valid strip types, so no strip is chosen.
    laf.setStripType (GuiImages::SwitchStrip::count);
    SwitchUnderTest toggle (laf, 23, 23);

    EXPECT_EQ (laf.getStrip(), nullptr);

    toggle.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (isBlank (render (toggle.button)));

    // A negative value also selects no strip and keeps the render blank.
    laf.setStripType (static_cast<GuiImages::SwitchStrip> (-1));
    EXPECT_TRUE (isBlank (render (toggle.button)));
}
