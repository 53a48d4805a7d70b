/*
 * Checks the film-strip knob family. Each look-and-feel cuts an embedded strip into a fixed number
 * of frames and draws the one nearest the slider's position. The frame is scaled to a share of the
 * knob width and centred at the knob height divided by a per-class divisor. knobCases lists each
 * class as the panel sets it up, together with where its frames must land; expectedFrame draws a
 * frame there, and KnobUnderTest renders a rotary slider with its value box hidden, so the two can
 * be compared pixel for pixel. Further checks cover the layout of the slider and its value box,
 * strip types outside a family, the value box's hover-and-fade timer driven through Pointed, and a
 * sheet of every knob written beside the executable.
 */
#include "gui/LookAndFeelTestSupport.h"

#include "gui/looks/DelayKnobLAF.h"
#include "gui/looks/DriveKnobLAF.h"
#include "gui/looks/FilterKnobLAF.h"
#include "gui/looks/FollowerKnobLAF.h"
#include "gui/looks/FollowerRouteSelectorLAF.h"
#include "gui/looks/OutMixKnobLAF.h"
#include "gui/looks/PeakNotchShapeTypeLAF.h"
#include "gui/looks/ResonanceKnobLAF.h"
#include "gui/looks/ThreeWaySelectorLAF.h"

#include <functional>
#include <memory>
#include <stdexcept>

using namespace LookAndFeelTestSupport;
using namespace GuiImages;

namespace
{
/** A class of the family as the panel sets it up, and where it must draw its frames. */
struct KnobCase
{
    const char* name;
    // Builds a fresh look-and-feel on each call, already given the strip type the class needs, so
    // no case shares state with another.
    std::function<std::unique_ptr<FilmStripKnobLAF>()> make;
    // The strip the class must draw from; expectedFrame cuts frames from this same picture.
    const GuiImages::EmbeddedPng& strip;
    // The number of frames the strip is cut into; positions run from frame 0 to frame frames - 1.
    int frames;
    float frameWidth, centreDivisor; // frame width as a share of the knob width; centred at height / divisor
    int knobWidth, knobHeight; // size at construction
};

// Returns a maker that builds LAF and sets its strip type before handing it out; the lambda keeps
// its own copy of strip.
template <class LAF, typename Strip>
std::function<std::unique_ptr<FilmStripKnobLAF>()> withStripType (Strip strip)
{
    return [strip]
    {
        auto laf = std::make_unique<LAF>();
        laf->setStripType (strip);
        return laf;
    };
}

// Returns a maker for classes that draw from one strip and need no type set.
template <class LAF>
std::function<std::unique_ptr<FilmStripKnobLAF>()> plain()
{
    return []
    { return std::make_unique<LAF>(); };
}

// Delay is built by calling reloadStrip instead of setting a strip type, and is drawn at 0.6 of
// the knob width. Band2Curve uses a 92 x 91 knob drawn at 0.7541 of its width, and ThreeState uses
// 60 x 80.
const KnobCase knobCases[] = {
    { "Drive", plain<DriveKnobLAF>(), GuiImages::driveKnobStrip, 180, 1.0f, 2.4f, 85, 84 },
    { "Follower2Route", withStripType<FollowerRouteSelectorLAF> (FollowerRouteStrip::follower2), GuiImages::followerRouteStrip (FollowerRouteStrip::follower2), 2, 1.0f, 2.0f, 85, 84 },
    { "Follower2", withStripType<FollowerKnobLAF> (FollowerKnobStrip::follower2), GuiImages::followerKnobStrip (FollowerKnobStrip::follower2), 160, 1.0f, 2.5f, 85, 84 },
    { "HighPassResonance", withStripType<ResonanceKnobLAF> (ResonanceKnobStrip::highPass), GuiImages::resonanceKnobStrip (ResonanceKnobStrip::highPass), 140, 1.0f, 2.5f, 85, 84 },
    { "OutputVolume", withStripType<OutMixKnobLAF> (OutMixKnobStrip::outputVolume), GuiImages::outMixKnobStrip (OutMixKnobStrip::outputVolume), 180, 1.0f, 2.2f, 85, 84 },
    { "ThreeState", plain<ThreeWaySelectorLAF>(), GuiImages::threeStateStrip, 3, 1.0f, 2.0f, 60, 80 },
    { "LowPass", withStripType<FilterKnobLAF> (FilterKnobStrip::lowPass), GuiImages::filterKnobStrip (FilterKnobStrip::lowPass), 180, 1.0f, 2.4f, 85, 84 },
    { "Delay", []
      { auto laf = std::make_unique<DelayKnobLAF>(); laf->reloadStrip(); return laf; },
      GuiImages::delayKnobStrip,
      140,
      0.6f,
      2.8f,
      85,
      84 },
    { "Band2Curve", withStripType<PeakNotchShapeTypeLAF> (CurveSelectorStrip::band2), GuiImages::curveSelectorStrip (CurveSelectorStrip::band2), 6, 0.7541f, 2.0f, 92, 91 },
};

/** A rotary slider from 0 to 1 drawn by a look-and-feel; declared after the look-and-feel so it goes first. */
struct KnobUnderTest
{
    // The range 0 to 1 makes a slider value equal to a position along the strip.
    KnobUnderTest (FilmStripKnobLAF& laf, int width, int height)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRange (0.0, 1.0);
        slider.setLookAndFeel (&laf);
        slider.setBounds (0, 0, width, height);
    }

    ~KnobUnderTest() { slider.setLookAndFeel (nullptr); }

    /** The knob alone at a position, its value box hidden. */
    juce::Image renderAt (double position)
    {
        slider.setValue (position, juce::dontSendNotification);
        render (slider); // the first draw lays the slider out

        // Hides every child, the value box among them, so that only the knob's own drawing is
        // compared.
        for (auto* child : slider.getChildren())
            child->setVisible (false);

        // Draws a second time now that the children are hidden.
        return render (slider);
    }

    // Takes the value box to be the slider's first child; the result is null if that child is not
    // a Label.
    juce::Label* valueBox() const { return dynamic_cast<juce::Label*> (slider.getChildComponent (0)); }

    juce::Slider slider;
};

/** Frame i of a case's strip where the case's knob must draw it. */
juce::Image expectedFrame (const KnobCase& c, int i)
{
    const auto strip = c.strip.load();
    const auto frame = frameOf (strip, c.frames, i);
    // The frame width in pixels, for example 85 * 0.6 = 51 for Delay.
    const auto w = (float) (c.knobWidth * (double) c.frameWidth);
    // Keeps the frame's aspect ratio at that width.
    const auto h = w * ((float) frame.getHeight() / (float) frame.getWidth());
    // Centres the frame horizontally and puts its vertical centre at knobHeight / centreDivisor,
    // for example 84 / 2.4 = 35 for Drive.
    const auto area = juce::Rectangle<float> ((float) (c.knobWidth / 2.0 - w / 2.0f), (float) (c.knobHeight / (double) c.centreDivisor - h / 2.0f), w, h);
    return drawn (frame, area, c.knobWidth, c.knobHeight);
}

// Finds a case by name; an unknown name throws std::invalid_argument, so a misspelt case fails
// instead of checking nothing.
const KnobCase& knobCase (const char* name)
{
    for (auto& c : knobCases)
        if (juce::String (c.name) == name)
            return c;

    throw std::invalid_argument (name);
}
} // namespace

TEST (FilmStripKnobLAF, DrawsFrameZeroAtMinimumAndTheLastFrameAtMaximum)
{
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.name);
        auto laf = c.make();
        KnobUnderTest knob (*laf, c.knobWidth, c.knobHeight);

        const auto first = expectedFrame (c, 0), last = expectedFrame (c, c.frames - 1);
        ASSERT_FALSE (samePixels (first, last)); // the comparison must tell the two apart

        EXPECT_TRUE (samePixels (knob.renderAt (0.0), first));
        EXPECT_TRUE (samePixels (knob.renderAt (1.0), last));
    }
}

// The frame is position * (frames - 1) rounded to the nearest whole number, with halves going up.
// ThreeState at 0.25 gives 0.25 * 2 = 0.5, which becomes frame 1, and at 0.24 gives 0.48, which
// becomes frame 0.
TEST (FilmStripKnobLAF, ChoosesTheNearestFrameWithHalvesRoundedUp)
{
    const struct
    {
        const char* knob;
        double position;
        int frame;
    } cases[] = {
        { "Follower2Route", 0.49, 0 },
        { "Follower2Route", 0.5, 1 },
        { "ThreeState", 0.24, 0 },
        { "ThreeState", 0.25, 1 },
        { "ThreeState", 0.74, 1 },
        { "ThreeState", 0.75, 2 },
        { "Band2Curve", 0.5, 3 }, // 2.5 rounds up
        { "Drive", 0.5, 90 }, // 89.5 rounds up
        { "Delay", 0.25, 35 }, // 34.75
        { "LowPass", 0.1, 18 }, // 17.9
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (juce::String (t.knob) + " at " + juce::String (t.position));
        const auto& c = knobCase (t.knob);
        auto laf = c.make();
        KnobUnderTest knob (*laf, c.knobWidth, c.knobHeight);

        // A fresh look-and-feel and knob for each row, so one position cannot leave state for the
        // next.
        EXPECT_TRUE (samePixels (knob.renderAt (t.position), expectedFrame (c, t.frame)));
    }
}

TEST (FilmStripKnobLAF, LaysTheSliderAndItsValueBoxOutFromTheKnobSize)
{
    const struct
    {
        const char* knob;
        juce::Rectangle<int> sliderArea, valueBox;
    } cases[] = {
        { "Drive", { 0, 0, 85, 84 }, { 11, 67, 63, 16 } },
        { "Delay", { 0, 0, 42, 42 }, { 0, 55, 85, 33 } },
        { "LowPass", { 0, 0, 85, 84 }, { 23, 74, 38, 8 } },
        { "OutputVolume", { 0, 0, 85, 84 }, { 4, 71, 76, 12 } },
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.knob);
        auto laf = knobCase (t.knob).make();
        juce::Slider slider;
        // Every case is laid out from an 85 x 84 knob size. The bare slider has no look-and-feel
        // attached, so only getSliderLayout's arithmetic is compared.
        laf->setKnobSize (85.0f, 84.0f);

        // Delay puts the slider in a 42 x 42 corner and a wide box below it, while the other three
        // keep the full 85 x 84 and size the box inside it.
        const auto layout = laf->getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, t.sliderArea);
        EXPECT_EQ (layout.textBoxBounds, t.valueBox);
    }

    // The first draw sets the text box below the knob, 85 x 33 for a knob of 85 x 84.
    DriveKnobLAF laf;
    KnobUnderTest knob (laf, 85, 84);
    knob.renderAt (0.5);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (knob.slider.getTextBoxWidth(), 85);
    EXPECT_EQ (knob.slider.getTextBoxHeight(), 33);
    // The box stays editable, so a value can be typed into it.
    EXPECT_TRUE (knob.slider.isTextBoxEditable());
}

TEST (FilmStripKnobLAF, AStripTypeOutsideItsFamilyDrawsNothingUntilAValidOneIsSet)
{
    FollowerKnobLAF laf;
    KnobUnderTest knob (laf, 85, 84);

    // Tries both one past the last type and a negative value.
    for (auto outside : { FollowerKnobStrip::count, static_cast<FollowerKnobStrip> (-1) })
    {
        laf.setStripType (outside);
        EXPECT_EQ (laf.getStrip(), nullptr);
        // An out-of-range type leaves no strip chosen and renders blank.
        EXPECT_TRUE (isBlank (knob.renderAt (0.5)));

        // A valid type set afterwards picks its strip and draws again, so the bad type left
        // nothing behind.
        laf.setStripType (FollowerKnobStrip::follower1);
        EXPECT_EQ (laf.getStrip(), &followerKnobStrip (FollowerKnobStrip::follower1));
        EXPECT_FALSE (isBlank (knob.renderAt (0.5)));
    }
}

TEST (FilmStripKnobLAF, FramesAreTheRowsOfTheStripCutIntoTheClassFrameCount)
{
    FilterKnobLAF laf;
    KnobUnderTest knob (laf, 85, 84);

    // Before its strip type is set the filter knob cuts the first follower's knob strip into its own 180 frames,
    // 74 rows high at rows trunc(i * 74.666664), which do not tile the strip.
    const auto check = [&] (const GuiImages::EmbeddedPng& png, int rowsHigh, std::function<int (int)> firstRow)
    {
        const auto strip = png.load();
        // The look-and-feel must hold this very strip object, and a stored frame as wide as the
        // strip and rowsHigh rows high.
        ASSERT_EQ (laf.getStrip(), &png);
        ASSERT_EQ (laf.getStoredFrameSize(), juce::Point<int> (strip.getWidth(), rowsHigh));

        for (int i : { 0, 1, 2, 90, 178, 179 })
        {
            // Cuts frame i straight from the strip, starting at firstRow(i) and rowsHigh rows
            // tall.
            const auto frame = strip.getClippedImage ({ 0, firstRow (i), strip.getWidth(), rowsHigh });
            const auto h = 85.0f * ((float) rowsHigh / (float) strip.getWidth());
            // Draws it at the full width of 85, centred at 84 / 2.4 = 35, the filter knob's
            // placement.
            const auto expected = drawn (frame, { 0.0f, 84.0f / 2.4f - h / 2.0f, 85.0f, h }, 85, 84);
            // Position i / 179 lands exactly on frame i of 180.
            EXPECT_TRUE (samePixels (knob.renderAt (i / 179.0), expected)) << "frame " << i;
        }
    };

    check (followerKnobStrip (FollowerKnobStrip::follower1), 74, [] (int i)
           { return (int) ((float) i * (13440.0f / 180.0f)); });
    // The last frame starts at row 13365, so the float truncation is checked at the far end of the
    // strip as well.
    EXPECT_EQ ((int) (179.0f * (13440.0f / 180.0f)), 13365);

    laf.setStripType (FilterKnobStrip::highPass);
    // With its own strip type set, frames are whole multiples of 228 rows apart.
    check (filterKnobStrip (FilterKnobStrip::highPass), 228, [] (int i)
           { return i * 228; });
}

//==============================================================================
namespace
{
/** A look-and-feel whose pointer and mouse buttons the test moves. */
template <class LAF>
struct Pointed : LAF
{
    // Set directly by each check in place of the real pointer position and mouse buttons.
    bool pointerOver = false, buttonDown = false;

    // Override the look-and-feel's own queries, so hover and held buttons can be driven without a
    // mouse.
    bool isPointerOver (const juce::Component&) const override { return pointerOver; }
    bool isAnyMouseButtonDown() const override { return buttonDown; }
};

/** A fading knob's value box: shown by a draw with the pointer over the knob, then the pointer leaves. */
class ValueBoxFade : public ::testing::Test
{
protected:
    // Leaves the value box fully shown after a hover draw, with the pointer gone, so each check
    // starts at the beginning of the countdown.
    void SetUp() override
    {
        render (knob.slider); // the first layout pass hides the box
        ASSERT_NE (box(), nullptr);
        ASSERT_FALSE (box()->isVisible());

        hoverDraw();
        ASSERT_TRUE (box()->isVisible());
        ASSERT_EQ (box()->getAlpha(), 1.0f);
        laf.pointerOver = false;
    }

    void hoverDraw()
    {
        laf.pointerOver = true;
        render (knob.slider);
    }

    void ticks (int n)
    {
        // Calls timerCallback directly n times, without waiting for the timer to fire.
        for (int i = 0; i < n; ++i)
            laf.timerCallback();
    }

    juce::Label* box() const { return knob.valueBox(); }

    Pointed<DriveKnobLAF> laf;
    // Declared after laf, so it is destroyed first and detaches while laf is still alive.
    KnobUnderTest knob { laf, 85, 84 };
};
} // namespace

TEST_F (ValueBoxFade, HoldsForFiveTicksThenFadesOverFiftyOneAndHides)
{
    EXPECT_EQ (laf.getTimerInterval(), 250);

    ticks (1); // the 250 ms tick finds the pointer gone and switches to 10 ms ticks
    EXPECT_EQ (laf.getTimerInterval(), 10);

    ticks (4);
    EXPECT_EQ (box()->getAlpha(), 1.0f);

    ticks (1); // tick 6: the first step
    // Each 10 ms tick from the sixth on lowers alpha by 5 / 255, so after tick n alpha is (255 - 5
    // * (n - 5)) / 255. Tick 55 gives 5 / 255, and tick 56 reaches zero and hides the box.
    EXPECT_EQ (box()->getAlpha(), 250.0f / 255.0f);

    ticks (49); // tick 55
    EXPECT_TRUE (box()->isVisible());
    EXPECT_EQ (box()->getAlpha(), 5.0f / 255.0f);
    EXPECT_TRUE (laf.isTimerRunning());

    ticks (1); // tick 56
    EXPECT_FALSE (box()->isVisible());
    EXPECT_FALSE (laf.isTimerRunning());
}

TEST_F (ValueBoxFade, DoesNotStartWhileAMouseButtonIsHeldOrTheValueIsTyped)
{
    // A held mouse button keeps the 250 ms hold going, however many ticks pass.
    laf.buttonDown = true;
    ticks (100);
    EXPECT_TRUE (box()->isVisible());
    EXPECT_EQ (box()->getAlpha(), 1.0f);
    EXPECT_EQ (laf.getTimerInterval(), 250);

    laf.buttonDown = false;
    // An open editor also keeps the box at full alpha.
    box()->showEditor();
    ASSERT_TRUE (box()->isBeingEdited());
    ticks (100);
    EXPECT_EQ (box()->getAlpha(), 1.0f);

    box()->hideEditor (true);
    // Once the editor closes, the full run of 56 ticks hides the box.
    ticks (56);
    EXPECT_FALSE (box()->isVisible());
}

TEST_F (ValueBoxFade, AHoverDrawDuringTheFadeShowsTheBoxAgainAndRestartsTheCountdown)
{
    // Twenty ticks in, the fade has begun.
    ticks (20);
    ASSERT_LT (box()->getAlpha(), 1.0f);

    // A hover draw brings back full alpha and the 250 ms hold.
    hoverDraw();
    EXPECT_EQ (box()->getAlpha(), 1.0f);
    EXPECT_EQ (laf.getTimerInterval(), 250);

    laf.pointerOver = false;
    // The countdown restarts: five ticks hold full alpha, and the sixth begins the fade.
    ticks (5);
    EXPECT_EQ (box()->getAlpha(), 1.0f);
    ticks (1);
    EXPECT_LT (box()->getAlpha(), 1.0f);
}

TEST_F (ValueBoxFade, ANewKnobSizeHidesTheBoxAtTheNextDrawUnlessThePointerIsOverIt)
{
    // A new knob size forces a new layout, so the next draw without the pointer hides the box.
    laf.setKnobSize (85.0f, 84.0f);
    render (knob.slider);
    EXPECT_FALSE (box()->isVisible());

    laf.setKnobSize (85.0f, 84.0f);
    // A hover draw after the new size keeps the box shown at full alpha.
    hoverDraw();
    EXPECT_TRUE (box()->isVisible());
    EXPECT_EQ (box()->getAlpha(), 1.0f);
}

TEST_F (ValueBoxFade, ABoxHiddenByANewLayoutStopsTheTimerAtItsNextTick)
{
    ticks (10);
    ASSERT_TRUE (laf.isTimerRunning());

    // The box is hidden partway through the fade while the timer is still running.
    laf.setKnobSize (85.0f, 84.0f);
    render (knob.slider);
    ASSERT_FALSE (box()->isVisible());

    // The tick after that finds the box hidden and stops the timer.
    ticks (1);
    EXPECT_FALSE (laf.isTimerRunning());
}

TEST (FilmStripKnobLAF, LayingAKnobOutWithoutThePointerOverItStartsNoTimer)
{
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.name);
        auto laf = c.make();
        KnobUnderTest knob (*laf, c.knobWidth, c.knobHeight);

        render (knob.slider);
        EXPECT_FALSE (laf->isTimerRunning());

        // Doubling the size forces a new layout, and that layout still starts no timer without the
        // pointer.
        laf->setKnobSize ((float) c.knobWidth * 2.0f, (float) c.knobHeight * 2.0f);
        render (knob.slider);
        EXPECT_FALSE (laf->isTimerRunning());
    }
}

TEST (FilmStripKnobLAF, ATranslucentSliderNeverShowsItsValueBox)
{
    Pointed<DriveKnobLAF> laf;
    KnobUnderTest knob (laf, 85, 84);
    // A slider alpha below 1 keeps the box hidden even on hover draws.
    knob.slider.setAlpha (0.8f);

    laf.pointerOver = true;
    render (knob.slider);
    render (knob.slider);
    EXPECT_FALSE (knob.valueBox()->isVisible());
}

TEST (FilmStripKnobLAF, TheFilterKnobsValueBoxIsShownFromTheFirstDrawAndNeverFades)
{
    Pointed<FilterKnobLAF> laf;
    laf.setStripType (FilterKnobStrip::highPass);
    KnobUnderTest knob (laf, 85, 84);

    render (knob.slider);
    auto* box = knob.valueBox();
    // The filter knob shows its box from the first draw, with a text colour set by the
    // look-and-feel and a transparent background.
    EXPECT_TRUE (box->isVisible());
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colour (0xccff0000));
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);

    // Two hundred ticks without the pointer leave the box shown at full alpha.
    for (int i = 0; i < 200; ++i)
        laf.timerCallback();

    EXPECT_TRUE (box->isVisible());
    EXPECT_EQ (box->getAlpha(), 1.0f);
}

TEST (FilmStripKnobLAF, TheThreeStateKnobsValueBoxNeverShowsAndTheKnobIsRepaintedSixTicksAfterThePointerLeft)
{
    Pointed<ThreeWaySelectorLAF> laf;
    KnobUnderTest knob (laf, 60, 80);

    render (knob.slider);
    laf.pointerOver = true;
    render (knob.slider);
    // Even a hover draw leaves the three-state knob's box hidden.
    EXPECT_FALSE (knob.valueBox()->isVisible());
    laf.pointerOver = false;

    RepaintCounter repaints (knob.slider);

    // Five ticks at 250 ms make no repaint.
    for (int i = 0; i < 5; ++i)
        laf.timerCallback();

    EXPECT_EQ (laf.getTimerInterval(), 250);
    EXPECT_EQ (repaints.count(), 0);

    // The sixth tick repaints the knob once and stops the timer.
    laf.timerCallback();
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_FALSE (laf.isTimerRunning());
    EXPECT_FALSE (knob.valueBox()->isVisible());
}

TEST (FilmStripKnobLAF, WritesASheetOfEveryKnobAtFivePositions)
{
    // One row per class, from the minimum to the maximum: build/tests/look-and-feel-sheet.png, to look at.
    constexpr int cell = 100, positions = 5;
    // A cleared image with one 100-pixel cell for each position and one row for each class.
    juce::Image sheet (juce::Image::ARGB, cell * positions, cell * (int) std::size (knobCases), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff1c1e22));

    for (size_t row = 0; row < std::size (knobCases); ++row)
    {
        const auto& c = knobCases[row];

        for (int k = 0; k < positions; ++k)
        {
            auto laf = c.make();
            KnobUnderTest knob (*laf, c.knobWidth, c.knobHeight);
            // Positions 0, 0.25, 0.5, 0.75 and 1.
            knob.slider.setValue (k / (positions - 1.0), juce::dontSendNotification);
            // This first draw lays the slider out, so the draw copied into the sheet shows the
            // finished layout.
            render (knob.slider);
            g.drawImageAt (render (knob.slider), k * cell, (int) row * cell);
        }
    }

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("look-and-feel-sheet.png");
    // Removes any earlier sheet first, because a FileOutputStream writes onto the end of an
    // existing file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}

TEST (FilmStripKnobLAF, ClearingACurveSelectorsLightRepaintsItOnlyOnceItHasBeenLaidOut)
{
    PeakNotchShapeTypeLAF laf;
    laf.setStripType (CurveSelectorStrip::band1);
    KnobUnderTest selector (laf, 92, 91);

    {
        RepaintCounter repaints (selector.slider);
        laf.clearLit();
        // The selector has not been drawn yet, so clearing the light does not repaint.
        EXPECT_EQ (repaints.count(), 0);
    }

    render (selector.slider);

    {
        RepaintCounter repaints (selector.slider);
        laf.clearLit();
        // After a draw, clearing the light repaints once.
        EXPECT_EQ (repaints.count(), 1);

        laf.setKnobSize (61.0f, 61.0f); // a new layout: not until the next draw
        laf.clearLit();
        // After a new size, clearing waits for the next draw and does not repaint.
        EXPECT_EQ (repaints.count(), 1);
    }
}
