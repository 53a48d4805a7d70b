/*
 * Checks three editor look-and-feels by rendering real controls and comparing them with embedded
 * pictures stretched over each control. OversamplingButtonLAF picks its on or off picture from the
 * toggle state. ABPresetButtonLAF picks a picture by role and copy direction, and flashes a copy
 * button for one timer period. OversamplingTypeSliderLAF turns a release into a step to the next
 * of three values, with the third left out at 192 kHz. Drawn wraps each control with its
 * look-and-feel attached and laid out at a fixed size.
 */
#include "gui/LookAndFeelTestSupport.h"

#include "gui/looks/ABPresetButtonLAF.h"
#include "gui/looks/OversamplingButtonLAF.h"
#include "gui/looks/OversamplingTypeSliderLAF.h"

using namespace LookAndFeelTestSupport;

namespace
{
/** A control drawn by a look-and-feel; declared after the look-and-feel so it goes first. */
template <class Control>
struct Drawn
{
    // Attaches the look-and-feel before setting the bounds, so the first layout already happens
    // under it.
    Drawn (juce::LookAndFeel& laf, int width, int height)
    {
        control.setLookAndFeel (&laf);
        control.setBounds (0, 0, width, height);
    }

    // Detaches before the control is destroyed; the look-and-feel is owned elsewhere and must
    // outlive this object.
    ~Drawn() { control.setLookAndFeel (nullptr); }

    Control control;
};

/** A picture stretched over a whole control. */
juce::Image over (const GuiImages::EmbeddedPng& picture, juce::Component& c)
{
    // Uses the control's whole local bounds as the target, so the picture is stretched to the
    // control's size without keeping its aspect ratio.
    return drawn (picture.load(), c.getLocalBounds().toFloat(), c.getWidth(), c.getHeight());
}
} // namespace

TEST (OversamplingButtonLAF, ShowsTheOnPictureWhileOnAndTheOffPictureWhileOff)
{
    OversamplingButtonLAF laf;
    Drawn<juce::ToggleButton> x2 (laf, 30, 19);

    x2.control.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (samePixels (render (x2.control), over (GuiImages::oversamplingButtonOn, x2.control)));

    x2.control.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (samePixels (render (x2.control), over (GuiImages::oversamplingButtonOff, x2.control)));
}

//==============================================================================
TEST (ABPresetButtonLAF, ChoosesItsPicturesByRoleAndCopyDirection)
{
    using Role = ABPresetButtonLAF::Role;
    using Direction = ABPresetButtonLAF::CopyDirection;

    // Each row gives a role, a copy direction and a toggle state, with the picture that must be
    // drawn for them.
    const struct
    {
        Role role;
        Direction direction;
        bool on;
        GuiImages::AbButtonImage picture;
    } cases[] = {
        { Role::abSwitch, Direction::towardsB, true, GuiImages::abWideOn },
        { Role::abSwitch, Direction::towardsA, false, GuiImages::abWideOff },
        { Role::copyButton, Direction::towardsB, true, GuiImages::abCopyToBOff }, // no flash: off whatever the state
        { Role::copyButton, Direction::towardsA, false, GuiImages::abCopyToAOff },
    };

    for (const auto& c : cases)
    {
        // Labels each case by its index, taken as its address minus the start of the table.
        SCOPED_TRACE ("case " + juce::String ((int) (&c - cases)));
        ABPresetButtonLAF laf;
        laf.setRole (c.role);
        laf.setCopyDirection (c.direction);
        Drawn<juce::ToggleButton> ab (laf, 48, 19);
        ab.control.setToggleState (c.on, juce::dontSendNotification);
        // Looks the expected picture up by index in abButtonImages.
        EXPECT_TRUE (samePixels (render (ab.control), over (GuiImages::abButtonImages[c.picture], ab.control)));
    }
}

TEST (ABPresetButtonLAF, DrawsNothingUntilItsRoleIsSetAndFollowsAChangeOfDirection)
{
    ABPresetButtonLAF laf;
    Drawn<juce::ToggleButton> copy (laf, 31, 19);
    // With no role set, the look-and-feel draws nothing at all.
    EXPECT_TRUE (isBlank (render (copy.control)));

    laf.setRole (ABPresetButtonLAF::Role::copyButton);
    laf.setCopyDirection (ABPresetButtonLAF::CopyDirection::towardsA);
    EXPECT_TRUE (samePixels (render (copy.control), over (GuiImages::abButtonImages[GuiImages::abCopyToAOff], copy.control)));

    // Changing only the direction switches the picture at the next draw.
    laf.setCopyDirection (ABPresetButtonLAF::CopyDirection::towardsB);
    EXPECT_TRUE (samePixels (render (copy.control), over (GuiImages::abButtonImages[GuiImages::abCopyToBOff], copy.control)));
}

TEST (ABPresetButtonLAF, ACopyButtonFlashesOnForOnePeriod)
{
    ABPresetButtonLAF laf;
    laf.setRole (ABPresetButtonLAF::Role::copyButton);
    Drawn<juce::ToggleButton> copy (laf, 31, 19);
    // No direction is set here, so the copy-to-B pictures are the ones drawn by default.
    const auto on = over (GuiImages::abButtonImages[GuiImages::abCopyToBOn], copy.control);
    const auto off = over (GuiImages::abButtonImages[GuiImages::abCopyToBOff], copy.control);
    // Guards the flash check: identical on and off pictures would make it prove nothing.
    ASSERT_FALSE (samePixels (on, off));

    laf.triggerFlash();
    EXPECT_TRUE (samePixels (render (copy.control), on));
    // A second draw still shows on, so drawing does not end the flash; only the timer does.
    EXPECT_TRUE (samePixels (render (copy.control), on));
    EXPECT_EQ (laf.getTimerInterval(), ABPresetButtonLAF::flashPeriodMs);

    {
        RepaintCounter repaints (copy.control);
        // One timer period ends the flash with a single repaint, stops the timer, and brings back
        // the off picture.
        laf.timerCallback();
        EXPECT_EQ (repaints.count(), 1);
    }

    EXPECT_FALSE (laf.isTimerRunning());
    EXPECT_TRUE (samePixels (render (copy.control), off));
}

//==============================================================================
namespace
{
/** The oversampling-type selector with a mouse button the test presses and releases. */
class OversamplingTypeSelector : public ::testing::Test
{
protected:
    // Sets up a rotary slider with no text box that takes the values 0, 1 and 2. onValueChange
    // counts notifications, and watchClicksOn lets the look-and-feel's mouseUp step this slider.
    OversamplingTypeSelector()
    {
        auto& slider = selector.control;
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 2.0, 1.0);
        slider.onValueChange = [this]
        { ++notifications; };
        laf.watchClicksOn (slider);
    }

    /** A press and release on the selector, with no drawing in between; returns the value afterwards. */
    int click()
    {
        auto& slider = selector.control;
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        // Only a release at the slider's centre is built, with no press before it; the step comes
        // from the look-and-feel's mouseUp.
        const juce::MouseEvent release (source, centre, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, centre, now, 1, false);
        laf.mouseUp (release);
        // Runs pending messages, so anything mouseUp posted is applied before the value is read.
        dispatchPendingMessages();
        return (int) slider.getValue();
    }

    OversamplingTypeSliderLAF laf;
    Drawn<juce::Slider> selector { laf, 55, 19 };
    int notifications = 0;
};
} // namespace

TEST_F (OversamplingTypeSelector, APressAndReleaseAdvancesOnePositionWrappingToZero)
{
    // Each click moves one step up from 0 and wraps from 2 back to 0, sending one notification
    // each.
    EXPECT_EQ (click(), 1);
    EXPECT_EQ (click(), 2);
    EXPECT_EQ (click(), 0);
    EXPECT_EQ (notifications, 3);
    render (selector.control);
    EXPECT_FALSE (selector.control.isEnabled()); // the framework's dragging never moves it

    // Draws without a click change nothing.
    render (selector.control);
    render (selector.control);
    // Three draws with no click in between leave the value at 0.
    EXPECT_EQ (selector.control.getValue(), 0.0);
}

TEST_F (OversamplingTypeSelector, DrawsThePictureOfItsValue)
{
    for (int v = 0; v < 3; ++v)
    {
        // Sets the value without a notification, so only the drawing is checked.
        selector.control.setValue (v, juce::dontSendNotification);
        EXPECT_TRUE (samePixels (render (selector.control), over (GuiImages::oversamplingTypeImages[v], selector.control)));
    }
}

TEST_F (OversamplingTypeSelector, AboveNinetySixKilohertzOnlyTheFirstTwoTypesAreSelectable)
{
    selector.control.setValue (2, juce::dontSendNotification);
    laf.updateForSampleRate (192000); // before the first draw: the selector is not known yet
    EXPECT_EQ (selector.control.getValue(), 2.0);

    // After a draw the look-and-feel knows the selector, so the same rate pulls 2 down to 1 once
    // pending messages run, sending one notification.
    render (selector.control);
    laf.updateForSampleRate (192000);
    dispatchPendingMessages();
    EXPECT_EQ (selector.control.getValue(), 1.0);
    EXPECT_EQ (notifications, 1);

    // At 192 kHz clicks cycle through 0 and 1 only.
    EXPECT_EQ (click(), 0);
    EXPECT_EQ (click(), 1);
    EXPECT_EQ (click(), 0);

    // At 96 kHz the third type can be selected again, so clicks reach 2 before wrapping.
    laf.updateForSampleRate (96000);
    EXPECT_EQ (click(), 1);
    EXPECT_EQ (click(), 2);
    EXPECT_EQ (click(), 0);
}
