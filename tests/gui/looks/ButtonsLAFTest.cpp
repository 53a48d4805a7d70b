#include "gui/LookAndFeelTestSupport.h"

#include "gui/looks/ButtonsLAF.h"

using namespace LookAndFeelTestSupport;

namespace
{
/** A toggle drawn by a ButtonsLAF at a size; declared after the look-and-feel so it goes first. */
struct SwitchUnderTest
{
    SwitchUnderTest (ButtonsLAF& laf, int width, int height)
    {
        laf.setKnobSize (width, height);
        button.setLookAndFeel (&laf);
        button.setBounds (0, 0, width, height);
    }

    ~SwitchUnderTest() { button.setLookAndFeel (nullptr); }

    juce::ToggleButton button;
};

/** Frame i of a switch strip as a toggle of the given size must show it: full width, centred vertically. */
juce::Image expectedFrame (int stripType, int i, int width, int height)
{
    const auto frame = frameOf (GuiImages::buttonStrips[stripType].load(), 2, i);
    const auto h = (float) width * ((float) frame.getHeight() / (float) frame.getWidth());
    return drawn (frame, { 0.0f, (float) height / 2.0f - h / 2.0f, (float) width, h }, width, height);
}
} // namespace

TEST (ButtonsLAF, AnUnlitSwitchShowsOffWhateverItsStateExceptTheBypassSwitch)
{
    const struct
    {
        int stripType;
        bool lit, on;
        int frame;
    } cases[] = {
        { 4, true, true, 1 },
        { 4, true, false, 0 },
        { 4, false, true, 0 },
        { 4, false, false, 0 },
        { 13, false, true, 0 },
        { 0, false, true, 1 },
        { 0, false, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("strip " + juce::String (c.stripType) + (c.lit ? " lit" : " unlit") + (c.on ? " on" : " off"));
        ButtonsLAF laf;
        laf.setStripType (c.stripType);
        laf.setLit (c.lit);
        SwitchUnderTest toggle (laf, 60, 35);
        toggle.button.setToggleState (c.on, juce::dontSendNotification);

        ASSERT_FALSE (samePixels (expectedFrame (c.stripType, 0, 60, 35), expectedFrame (c.stripType, 1, 60, 35)));
        EXPECT_TRUE (samePixels (render (toggle.button), expectedFrame (c.stripType, c.frame, 60, 35)));
    }
}

TEST (ButtonsLAF, SetLitRepaintsTheButtonOnlyOnceItHasBeenDrawnAfterALayout)
{
    ButtonsLAF laf;
    laf.setStripType (5);
    SwitchUnderTest toggle (laf, 23, 23);
    toggle.button.setToggleState (true, juce::dontSendNotification);

    {
        RepaintCounter repaints (toggle.button);
        laf.setLit (false);
        EXPECT_EQ (repaints.count(), 0);
    }

    EXPECT_TRUE (samePixels (render (toggle.button), expectedFrame (5, 0, 23, 23)));

    {
        RepaintCounter repaints (toggle.button);
        laf.setLit (true);
        EXPECT_EQ (repaints.count(), 1);
    }

    EXPECT_TRUE (samePixels (render (toggle.button), expectedFrame (5, 1, 23, 23)));
}

TEST (ButtonsLAF, InFlashModeAPressShowsOnForFourTicksWhateverTheToggleState)
{
    ButtonsLAF laf;
    laf.setStripType (11);
    SwitchUnderTest menu (laf, 31, 19);
    laf.setFlashMode (menu.button);
    const auto off = expectedFrame (11, 0, 31, 19), on = expectedFrame (11, 1, 31, 19);

    // The press as the button's mouse listeners hear it; no drawing sees the button held down.
    const auto press = [&menu, &laf]
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &menu.button, &menu.button, now, {}, now, 1, false);
        RepaintCounter repaints (menu.button);
        laf.mouseDown (event);
        return repaints.count();
    };

    menu.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (samePixels (render (menu.button), off));

    EXPECT_EQ (press(), 1);
    EXPECT_TRUE (samePixels (render (menu.button), on));
    EXPECT_EQ (laf.getTimerInterval(), ButtonsLAF::flashTimerPeriodMs);

    for (int tick = 1; tick <= 3; ++tick)
    {
        RepaintCounter repaints (menu.button);
        laf.timerCallback();
        EXPECT_EQ (repaints.count(), 1);
    }

    EXPECT_TRUE (samePixels (render (menu.button), on));
    EXPECT_TRUE (laf.isTimerRunning());

    laf.timerCallback();
    EXPECT_FALSE (laf.isTimerRunning());
    EXPECT_TRUE (samePixels (render (menu.button), off));

    // Holding the button down shows nothing by itself; a new press flashes again.
    menu.button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (samePixels (render (menu.button), off));
    press();
    EXPECT_TRUE (samePixels (render (menu.button), on));
}

TEST (ButtonsLAF, AStripTypeOutsideTheFifteenDrawsNothing)
{
    ButtonsLAF laf;
    laf.setStripType (15);
    SwitchUnderTest toggle (laf, 23, 23);

    EXPECT_EQ (laf.getStrip(), nullptr);

    toggle.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (isBlank (render (toggle.button)));

    laf.setStripType (-1);
    EXPECT_TRUE (isBlank (render (toggle.button)));
}
