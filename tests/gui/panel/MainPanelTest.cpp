/*
 * Tests the main panel against a test processor chain built at a chosen sample rate. The fixture
 * builds the panel only when `openPanel` is called, so each test can first set parameters the way
 * a host would. The tests cover several areas: where controls sit at the design size and at scaled
 * sizes, how controls and parameters follow each other both ways, and the stepped, decade-range
 * and low-pass-maximum rules. They also compare the panel's rendering with reference drawings to
 * check bypass, follower and polling behaviour. Other tests open the panel while an audio thread
 * runs, and render the whole panel onto its background as PNG files.
 */
#include "gui/panel/MainPanel.h"
#include "core/ChainTestSupport.h"
#include "gui/PanelTestSupport.h"
#include "gui/images/GuiImages.h"
#include "gui/panel/PanelLayout.h"
#include "gui/panel/TimerTicks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using LookAndFeelTestSupport::dispatchPendingMessages;

/** A prepared processor on scratch folders, and the panel opened on it once the test has set it up. */
class MainPanelTest : public ::testing::Test
{
protected:
    // The sample rate reaches the chain's processor at construction, so `LpfRangeBySampleRateTest`
    // passes its own rate up through this constructor rather than changing it later.
    explicit MainPanelTest (double sampleRate = 44100.0)
        : chain (sampleRate)
    {
    }

    // The new panel is built before the assignment destroys the previous one, so for a moment two
    // panels exist on the same processor; the audio-thread test reopens three times this way.
    MainPanel& openPanel()
    {
        // Built on the processor's editor view only, as an editor would be.
        panel = std::make_unique<MainPanel> (processor);
        panel->setVisible (true); // as in the editor, so that clicks find their way
        return *panel;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        // A missing id records a failure that names the id, and the test carries on.
        auto* p = processor.getValueTreeState().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** Sets a parameter as a host does. */
    void setParameter (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        // The plain value is converted into the parameter's 0..1 range first.
        // `setValueNotifyingHost` then informs listeners, the panel included, just as automation
        // would.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float parameterValue (const juce::String& id)
    {
        auto& p = parameter (id);
        // Reads the normalised value back as a plain value, the inverse of `setParameter`'s
        // conversion.
        return p.convertFrom0to1 (p.getValue());
    }

    ChainTestProcessor chain;
    EditorInterface& processor = chain.processor; // what the panel sees of it; a host runs chain.processor
    // Stays null until `openPanel`; `RangeDecadeTest` and others set parameters before opening so
    // the panel reads them at construction.
    std::unique_ptr<MainPanel> panel;
};

//==============================================================================
enum class Kind
{
    slider,
    toggle,
    label,
    // Rings have no name in the panel; their row carries the ring's index as a decimal string.
    ring
};

// One row of expected bounds. The doubled sizes are not always exact doubles: "attack" goes from y
// 360 and width 42 to y 719 and width 85, not 720 and 84. The table therefore pins the rounding
// the layout does, not just the scale.
struct PlacedControl
{
    Kind kind;
    // A slider or toggle parameter id, a label button's name, or for a ring its index.
    const char* name;
    juce::Rectangle<int> designSize, doubleSize; // at 839 x 563 and at 1678 x 1126
};

// clang-format off
const PlacedControl placedControls[] {
    { Kind::slider, "attack",         { 54, 360, 42, 55 },    { 108, 719, 85, 110 } },
    { Kind::slider, "amount2",        { 681, 402, 42, 55 },   { 1362, 803, 85, 110 } },
    { Kind::slider, "lcut",           { 39, 150, 114, 140 },  { 78, 300, 228, 280 } },
    { Kind::slider, "lcutstpslr",     { 38, 150, 114, 140 },  { 76, 300, 228, 280 } },
    { Kind::slider, "hcut",           { 685, 150, 114, 140 }, { 1370, 300, 228, 280 } },
    { Kind::slider, "drvpos",         { 375, 367, 86, 46 },   { 750, 734, 173, 92 } },
    { Kind::slider, "wetdly",         { 468, 516, 29, 30 },   { 935, 1033, 58, 60 } },
    { Kind::slider, "envtunehighcut", { 690, 513, 29, 30 },   { 1380, 1027, 58, 60 } },
    { Kind::toggle, "onoff",          { 389, 483, 60, 35 },   { 779, 965, 120, 70 } },
    { Kind::toggle, "peaktype2",      { 507, 297, 93, 24 },   { 1013, 594, 187, 49 } },
    { Kind::toggle, "rio1",           { 275, 322, 23, 23 },   { 549, 644, 46, 46 } },
    { Kind::label,  "hpfLabel",       { 75, 300, 50, 20 },    { 150, 601, 100, 40 } },
    { Kind::label,  "rng1Range2",     { 299, 95, 22, 25 },    { 598, 190, 45, 50 } },
    { Kind::label,  "ef1Label",       { 176, 410, 32, 40 },   { 352, 820, 65, 80 } },
    { Kind::label,  "ef2Speed2",      { 654, 515, 17, 20 },   { 1308, 1030, 35, 40 } },
    { Kind::ring,   "0",              { 26, 140, 140, 130 },  { 52, 280, 280, 261 } },
    { Kind::ring,   "3",              { 673, 140, 140, 130 }, { 1346, 280, 280, 261 } },
    { Kind::ring,   "4",              { 371, 246, 97, 87 },   { 741, 491, 194, 175 } },
};
// clang-format on

juce::Component& controlOf (MainPanel& panel, Kind kind, const char* name)
{
    // Each kind is looked up through its own panel getter; a ring falls out of the switch to be
    // found by index.
    switch (kind)
    {
        case Kind::slider:
            return panel.getSlider (name);
        case Kind::toggle:
            return panel.getToggle (name);
        case Kind::label:
            return panel.getLabelButton (name);
        case Kind::ring:
            break;
    }

    // "0", "3" and "4" parse to ring indices 0, 3 and 4.
    return panel.getRing (juce::String (name).getIntValue());
}

/** The panel's own control that a click at a point reaches. */
juce::Component* controlAt (MainPanel& panel, juce::Point<int> point)
{
    // `getComponentAt` descends to the deepest visible child under the point, which may be a part
    // inside a control. The loop climbs back to the control that is the panel's direct child. If
    // the point hits only the panel itself, which has no parent here, the climb ends at nullptr.
    auto* c = panel.getComponentAt (point);

    while (c != nullptr && c->getParentComponent() != &panel)
        c = c->getParentComponent();

    return c;
}

// Fixed numbers at both sizes, independent of `PanelLayout`, so a change to the layout table
// itself shows up here.
TEST_F (MainPanelTest, PlacesControlsByTheDesignFrameAtBothSizes)
{
    auto& gui = openPanel();
    // A new panel opens at the design size without the test sizing it.
    EXPECT_EQ (gui.getBounds(), juce::Rectangle<int> (0, 0, 839, 563));

    for (const auto& control : placedControls)
        EXPECT_EQ (controlOf (gui, control.kind, control.name).getBounds(), control.designSize) << control.name;

    // Exactly twice the design size, the second column of the table.
    gui.setSize (1678, 1126);

    for (const auto& control : placedControls)
        EXPECT_EQ (controlOf (gui, control.kind, control.name).getBounds(), control.doubleSize) << control.name;
}

// Checks every entry of `PanelLayout` against its own scaling function at three sizes. 1000 x 671
// is not an integer multiple of 839 x 563, so the scaler's rounding is exercised there too.
TEST_F (MainPanelTest, EveryControlSitsAtItsOwnPlace)
{
    auto& gui = openPanel();

    // Structured bindings over pairs of width and height.
    for (auto [width, height] : { std::pair { 839, 563 }, { 1678, 1126 }, { 1000, 671 } })
    {
        gui.setSize (width, height);

        for (const auto& place : PanelLayout::sliders)
            EXPECT_EQ (gui.getSlider (place.name).getBounds(), PanelLayout::scaled (place, width, height)) << place.name;

        for (const auto& place : PanelLayout::toggles)
            EXPECT_EQ (gui.getToggle (place.name).getBounds(), PanelLayout::scaled (place, width, height)) << place.name;

        for (const auto& place : PanelLayout::labelButtons)
        {
            auto& button = gui.getLabelButton (place.name);
            EXPECT_EQ (button.getBounds(), PanelLayout::scaled (place, width, height)) << place.name;
            // Label buttons are fully transparent but stay visible. An invisible component would
            // not receive clicks, and a transparent one still does.
            EXPECT_EQ (button.getAlpha(), 0.0f) << place.name;
            EXPECT_TRUE (button.isVisible()) << place.name;

            // They lie above the switches and selectors they overlap.
            EXPECT_EQ (controlAt (gui, button.getBounds().getCentre()), &button) << place.name;
        }

        // Rings are indexed 0 to `numRings` - 1 in the order of `PanelLayout::rings`.
        for (int i = 0; i < MainPanel::numRings; ++i)
            EXPECT_EQ (gui.getRing (i).getBounds(), PanelLayout::scaled (PanelLayout::rings[i], width, height)) << i;
    }
}

//==============================================================================
TEST_F (MainPanelTest, EveryControlFollowsItsParameterAndMovesIt)
{
    auto& gui = openPanel();

    // For each slider, host to control and control to host. The tolerance is 0.1% of the
    // parameter's range length, so wide and narrow ranges are held to the same relative accuracy.
    for (const auto& place : PanelLayout::sliders)
    {
        auto& p = parameter (place.name);
        auto& slider = gui.getSlider (place.name);

        p.setValueNotifyingHost (0.5f);
        EXPECT_NEAR (slider.getValue(), p.convertFrom0to1 (0.5f), 1.0e-3 * p.getNormalisableRange().getRange().getLength()) << place.name;

        // Setting the slider to the plain value of normalised 0 must drive the parameter to its
        // bottom.
        slider.setValue (p.convertFrom0to1 (0.0f), juce::sendNotificationSync);
        EXPECT_NEAR (p.getValue(), 0.0f, 1.0e-3f) << place.name;
    }

    // Each toggle is flipped away from whatever its parameter starts at, so the check notices a
    // change whichever default it has.
    for (const auto& place : PanelLayout::toggles)
    {
        auto& p = parameter (place.name);
        auto& toggle = gui.getToggle (place.name);
        // A normalised value of 0.5 or more counts as on.
        const auto wasOn = p.getValue() >= 0.5f;

        p.setValueNotifyingHost (wasOn ? 0.0f : 1.0f);
        EXPECT_EQ (toggle.getToggleState(), ! wasOn) << place.name;

        toggle.setToggleState (wasOn, juce::sendNotificationSync);
        // Handing back the old state must write exactly 1 or 0, not something in between.
        EXPECT_EQ (p.getValue(), wasOn ? 1.0f : 0.0f) << place.name;
    }
}

//==============================================================================
struct SteppedCase
{
    // The plain value given to the "stepped" parameter before the panel opens.
    float stepped;
    // Whether the two step selectors are expected visible.
    bool selectorsShown;
    // The drag sensitivity expected on the frequency knobs; the selectors always keep 650.
    int knobDrag;
};

class SteppedModeTest : public MainPanelTest
    , public ::testing::WithParamInterface<SteppedCase>
{
};

// The stepped choice is made once, when the panel is built, so the parameters are set before
// `openPanel`.
TEST_P (SteppedModeTest, ChosenAtConstruction)
{
    setParameter ("stepped", GetParam().stepped);
    // With hcut at 20000 and lcut at 160, the shown selectors must stand on steps 11 and 3.
    setParameter ("hcut", 20000.0f);
    setParameter ("lcut", 160.0f);
    auto& gui = openPanel();

    for (auto [selector, knob, step] : { std::tuple { "lcutstpslr", "lcut", 3.0 }, { "hcutstpslr", "hcut", 11.0 } })
    {
        EXPECT_EQ (gui.getSlider (selector).isVisible(), GetParam().selectorsShown) << selector;
        // The selectors are transparent even when shown, so only the knob is seen beneath them.
        EXPECT_EQ (gui.getSlider (selector).getAlpha(), 0.0f) << selector;
        EXPECT_EQ (gui.getSlider (selector).getMouseDragSensitivity(), 650) << selector;
        EXPECT_EQ (gui.getSlider (knob).getMouseDragSensitivity(), GetParam().knobDrag) << knob;

        if (GetParam().selectorsShown)
            EXPECT_EQ (gui.getSlider (selector).getValue(), step) << selector;

        // In stepped mode a drag on the knob reaches its selector.
        const auto centre = gui.getSlider (knob).getBounds().getCentre();
        // A shown selector lies over its knob and takes the knob's centre; hidden, the knob gets
        // it.
        EXPECT_EQ (controlAt (gui, centre), GetParam().selectorsShown ? &gui.getSlider (selector) : &gui.getSlider (knob)) << knob;
    }
}

// Off: knobs drag at 400 and selectors are hidden. On: knobs drag at 1200 and selectors show.
INSTANTIATE_TEST_SUITE_P (SteppedOffAndOn, SteppedModeTest, ::testing::Values (SteppedCase { 0.0f, false, 400 }, SteppedCase { 1.0f, true, 1200 }));

// Each step maps to a fixed frequency. For the high-pass, steps 10, 4 and 0 give 7500, 250 and 20.
// For the low-pass, steps 10, 1 and 11 give 10000, 250 and 20000.
TEST_F (MainPanelTest, StepSelectorsSetTheirKnobs)
{
    auto& gui = openPanel();

    struct Case
    {
        const char* selector;
        double step;
        const char* knob;
        double frequency;
    };

    // Each step differs from the one before, so that every selector change notifies.
    for (const auto& c : { Case { "lcutstpslr", 10, "lcut", 7500 }, Case { "lcutstpslr", 4, "lcut", 250 }, Case { "lcutstpslr", 0, "lcut", 20 }, Case { "hcutstpslr", 10, "hcut", 10000 }, Case { "hcutstpslr", 1, "hcut", 250 }, Case { "hcutstpslr", 11, "hcut", 20000 } })
    {
        // The knob follows the selector synchronously, checked before any messages are delivered.
        gui.getSlider (c.selector).setValue (c.step, juce::sendNotificationSync);
        EXPECT_NEAR (gui.getSlider (c.knob).getValue(), c.frequency, 0.01) << c.selector << " " << c.step;

        dispatchPendingMessages(); // the knob tells its parameter asynchronously
        EXPECT_NEAR (parameterValue (c.knob), c.frequency, 0.01) << c.selector << " " << c.step;
    }
}

//==============================================================================
struct DecadeCase
{
    float range, frequency; // the RNG1 position and the N/P1 frequency
    // The knob's range after the range switch is turned on, and the value it then shows.
    double low, high, knobValue;
    float processorFrequency; // what the processor takes at once
    float parameterValue; // what the parameter holds once the knob's notification has arrived
};

class RangeDecadeTest : public MainPanelTest
    , public ::testing::WithParamInterface<DecadeCase>
{
};

// Turning the range switch on confines np1's knob to the decade picked by range1. A frequency
// outside that decade is moved into it by a power of ten. For example, range 0 with 1500 gives
// 150, and range 2 with 1500 gives 15000.
TEST_P (RangeDecadeTest, RangeSwitchMovesTheBandKnobIntoItsDecade)
{
    const auto& c = GetParam();
    // The range is set before the frequency, so the frequency is not rescaled on the way in.
    setParameter ("range1", c.range);

    // Below the parameter's range only the processor can hold the frequency.
    if (c.frequency >= 20.0f)
        setParameter ("np1", c.frequency);
    else
        processor.deliverParameterChange ("np1", c.frequency);

    auto& gui = openPanel();
    auto& knob = gui.getSlider ("np1");

    // With the switch off at construction the knob spans the full 20 to 20000 Hz.
    EXPECT_EQ (knob.getMinimum(), 20.0);
    EXPECT_EQ (knob.getMaximum(), 20000.0);

    // A user change through the toggle, sent synchronously, so the rescaling happens within this
    // call.
    gui.getToggle ("range1sw").setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue ("range1sw"), 1.0f);
    EXPECT_EQ (knob.getMinimum(), c.low);
    EXPECT_EQ (knob.getMaximum(), c.high);
    EXPECT_NEAR (knob.getValue(), c.knobValue, 0.01);
    // The processor hears the moved frequency at once, through its direct delivery, before any
    // message is dispatched.
    EXPECT_NEAR (processor.getDeliveredValue ("np1"), c.processorFrequency, 0.01f);
    EXPECT_NEAR (processor.getBandFrequency (0), c.processorFrequency, 0.01f);

    // The knob's own notification to its parameter is asynchronous, so the parameter is checked
    // only afterwards. In the 15 Hz case it reads 20.
    dispatchPendingMessages();
    EXPECT_NEAR (parameterValue ("np1"), c.parameterValue, 0.01f);

    // Switching off widens the knob back to the full range without moving its value.
    const auto value = knob.getValue();
    gui.getToggle ("range1sw").setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (knob.getMinimum(), 20.0);
    EXPECT_EQ (knob.getMaximum(), 20000.0);
    EXPECT_EQ (knob.getValue(), value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Decades, RangeDecadeTest, ::testing::Values (
    DecadeCase { 0.0f, 1500.0f,  20.0,   200.0,   150.0,   150.0f,   150.0f },
    DecadeCase { 0.0f, 5000.0f,  20.0,   200.0,   50.0,    50.0f,    50.0f },
    DecadeCase { 0.0f, 20000.0f, 20.0,   200.0,   200.0,   20000.0f, 20000.0f }, // never rescaled
    DecadeCase { 1.0f, 20.0f,    200.0,  2000.0,  200.0,   200.0f,   200.0f },   // the knob lands on it silently
    DecadeCase { 1.0f, 5000.0f,  200.0,  2000.0,  500.0,   500.0f,   500.0f },
    DecadeCase { 2.0f, 15.0f,    2000.0, 20000.0, 2000.0,  15.0f,    20.0f },    // nothing rescaled
    DecadeCase { 2.0f, 200.0f,   2000.0, 20000.0, 2000.0,  2000.0f,  2000.0f },  // the knob lands on it silently
    DecadeCase { 2.0f, 1500.0f,  2000.0, 20000.0, 15000.0, 15000.0f, 15000.0f }));
// clang-format on

TEST_F (MainPanelTest, RangeSelectorMovesTheKnobWhileTheSwitchIsOn)
{
    // Delivered directly to the processor, so the np2 parameter itself is left untouched.
    processor.deliverParameterChange ("np2", 1500.0f);
    setParameter ("range2sw", 1.0f);
    auto& gui = openPanel();
    auto& knob = gui.getSlider ("np2");

    // Opening with the switch on shows the current decade (range 0) and moves no frequency.
    EXPECT_EQ (knob.getMaximum(), 200.0);
    EXPECT_EQ (processor.getDeliveredValue ("np2"), 1500.0f);

    // With the switch already on, changing the selector to decade 2 moves 1500 up to 15000.
    gui.getSlider ("range2").setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (knob.getMinimum(), 2000.0);
    EXPECT_NEAR (processor.getDeliveredValue ("np2"), 15000.0f, 0.01f);
}

// Host changes to range1 or range1sw only re-range the knob. A user's label click on a range moves
// the frequency into the new decade.
TEST_F (MainPanelTest, OnlyTheUsersGesturesMoveTheBandFrequencyIntoADecade)
{
    setParameter ("np1", 1500.0f);
    // The switch and range are set before opening, so the panel starts in decade 1, which spans
    // 200 to 2000.
    setParameter ("range1sw", 1.0f);
    setParameter ("range1", 1.0f);
    auto& gui = openPanel();
    auto& knob = gui.getSlider ("np1");
    EXPECT_EQ (knob.getMinimum(), 200.0);
    // Opening in a decade that 1500 falls inside changes nothing.
    EXPECT_FLOAT_EQ (parameterValue ("np1"), 1500.0f);

    // The host moves the range: the knob takes the decade, the frequency stays.
    setParameter ("range1", 0.0f);
    dispatchPendingMessages();
    EXPECT_EQ (knob.getMaximum(), 200.0);
    EXPECT_FLOAT_EQ (parameterValue ("np1"), 1500.0f);
    EXPECT_FLOAT_EQ (processor.getDeliveredValue ("np1"), 1500.0f);

    // The host switches the range off: the whole range, and the knob back on the frequency it kept.
    setParameter ("range1sw", 0.0f);
    EXPECT_EQ (knob.getMaximum(), 20000.0);
    EXPECT_NEAR (knob.getValue(), 1500.0, 0.01);

    // A label click is the user's: the frequency moves into the chosen decade.
    setParameter ("range1sw", 1.0f);
    // "rng1Range2" sets range1 to 2, as the label test shows, so 1500 is moved ten times up to
    // 15000.
    gui.getLabelButton ("rng1Range2").triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (knob.getMinimum(), 2000.0);
    EXPECT_NEAR (processor.getDeliveredValue ("np1"), 15000.0f, 0.01f);
    EXPECT_NEAR (parameterValue ("np1"), 15000.0f, 0.01f);
}

//==============================================================================
TEST (LpfKnobMaximumTest, MovesTheValueInsideFirst)
{
    juce::Slider knob;
    knob.setRange (0.0, 30000.0);

    for (auto [value, maximum, expected] : { std::tuple { 22000.0, 20000, 20000.0 }, { 10.0, 20000, 20.0 }, { 15000.0, 22000, 15000.0 }, { 24000.0, 24000, 24000.0 } })
    {
        // The range is widened again each round, so one case's narrower maximum cannot clamp the
        // next case's starting value.
        knob.setRange (0.0, 30000.0);
        knob.setValue (value);
        FrequencyReactions::setLpfKnobMaximum (maximum, knob);
        EXPECT_EQ (knob.getValue(), expected) << value << " " << maximum;
        EXPECT_EQ (knob.getMinimum(), 20.0);
        EXPECT_EQ (knob.getMaximum(), (double) maximum);
    }
}

struct SampleRateCase
{
    double sampleRate;
    // The low-pass knob maximum expected at that rate.
    int maximum;
};

class LpfRangeBySampleRateTest : public MainPanelTest
    , public ::testing::WithParamInterface<SampleRateCase>
{
protected:
    // gtest lets a parameterised fixture read `GetParam` in its constructor, which is needed
    // because the chain takes its rate only at construction.
    LpfRangeBySampleRateTest()
        : MainPanelTest (GetParam().sampleRate)
    {
    }
};

// The processor's low-pass maximum, the knob's maximum, the knob's double-click value and the
// selector's top step all agree.
TEST_P (LpfRangeBySampleRateTest, KnobRangeAndDoubleClickValue)
{
    auto& knob = openPanel().getSlider ("hcut");
    EXPECT_EQ (knob.getMinimum(), 20.0);
    EXPECT_EQ (knob.getMaximum(), (double) GetParam().maximum);
    EXPECT_EQ (knob.getDoubleClickReturnValue(), (double) GetParam().maximum);
    EXPECT_EQ (processor.getLpfMaximum(), (float) GetParam().maximum);

    // The top step of the low-pass selector is the maximum.
    panel->getSlider ("hcutstpslr").setValue (11.0, juce::sendNotificationSync);
    EXPECT_EQ (knob.getValue(), (double) GetParam().maximum);
}

// Below 48000 the maximum is 20000, at exactly 48000 it is 22000, and above it is 24000.
INSTANTIATE_TEST_SUITE_P (SampleRates, LpfRangeBySampleRateTest, ::testing::Values (SampleRateCase { 44100.0, 20000 }, SampleRateCase { 47999.0, 20000 }, SampleRateCase { 48000.0, 22000 }, SampleRateCase { 48001.0, 24000 }, SampleRateCase { 96000.0, 24000 }));

//==============================================================================
/** A ring or switch drawn apart from the panel, to compare the panel's with. */
class ReferenceDrawings
{
public:
    // One extra ring component on the same processor is reused for every dark ring drawing.
    explicit ReferenceDrawings (MainPanel& panelToCompare, EditorInterface& processor)
        : panel (panelToCompare)
        , unlitRing (processor)
    {
    }

    /** The ring as it looks switched off (frame 0). */
    juce::Image darkRing (int index, LedCircleComponent::RingType type, bool reversed)
    {
        // Type, switched-off state and size are set to match the panel's ring, so the two renders
        // can be compared pixel for pixel.
        unlitRing.setRingType (type);

        if (reversed)
            unlitRing.setReversed();

        unlitRing.setOn (false);
        const auto bounds = panel.getRing (index).getBounds();
        // The ring's drawing size and its component size are both taken from the panel's ring
        // bounds.
        unlitRing.setRingSize ((float) bounds.getWidth(), (float) bounds.getHeight());
        unlitRing.setSize (bounds.getWidth(), bounds.getHeight());
        return renderComponent (unlitRing);
    }

    /** The switch as it looks when off or unlit (frame 0). */
    juce::Image darkSwitch (const char* id, GuiImages::SwitchStrip strip)
    {
        // A fresh button starts with its toggle state off, so its render is the strip's off frame
        // at the panel toggle's size.
        auto& original = panel.getToggle (id);
        ButtonsLAF look;
        juce::ToggleButton button;
        look.setStripType (strip);
        look.setKnobSize ((double) original.getWidth(), (double) original.getHeight());
        button.setLookAndFeel (&look);
        button.setSize (original.getWidth(), original.getHeight());
        auto image = renderComponent (button);
        // Detached before the local look and button go out of scope.
        button.setLookAndFeel (nullptr);
        return image;
    }

private:
    MainPanel& panel;
    // Lives as long as the drawings object, so its reversed setting and type carry from one
    // `darkRing` call to the next.
    LedCircleComponent unlitRing;
};

// Bypass turns every ring and lit switch to its dark frame. Turning back on relights each one only
// where its own section is on. "Dark" means pixel-equal to the reference drawing.
TEST_F (MainPanelTest, BypassDarkensRingsAndSwitchesAndRelightsBySection)
{
    for (auto [id, value] : { std::pair { "lconoff", 1.0f }, { "rio1", 0.0f }, { "rio2", 1.0f }, { "hconoff", 0.0f }, { "overdrv", 1.0f }, { "env1onoff", 1.0f }, { "range1sw", 1.0f }, { "onoff", 1.0f } })
        setParameter (id, value);

    auto& gui = openPanel();
    ReferenceDrawings reference (gui, processor);

    struct RingCase
    {
        int index;
        LedCircleComponent::RingType type;
        bool reversed, litWhenOn;
    };

    using Ring = LedCircleComponent::RingType;
    // `litWhenOn` follows the section switches set above. Ring 0 (lconoff 1), ring 2 (rio2 1) and
    // ring 4 (overdrv 1) light, while ring 1 (rio1 0) and ring 3 (hconoff 0) stay dark.
    const RingCase rings[] { { 0, Ring::highPass, false, true }, { 1, Ring::band1, false, false }, { 2, Ring::band2, false, true }, { 3, Ring::lowPass, true, false }, { 4, Ring::drive, false, true } };

    struct SwitchCase
    {
        const char* id;
        GuiImages::SwitchStrip strip;
    };

    // The switches set to 1 above, except onoff, paired with their image strips.
    const SwitchCase litSwitches[] { { "lconoff", GuiImages::SwitchStrip::highPass }, { "rio2", GuiImages::SwitchStrip::band }, { "overdrv", GuiImages::SwitchStrip::overdrive }, { "env1onoff", GuiImages::SwitchStrip::follower }, { "range1sw", GuiImages::SwitchStrip::band } };

    // A ring is dark unless the plugin is on and the ring's section is on; a lit switch is dark
    // exactly while bypassed.
    const auto expectLit = [&] (bool pluginOn)
    {
        for (const auto& ring : rings)
        {
            const auto dark = samePixels (renderComponent (gui.getRing (ring.index)), reference.darkRing (ring.index, ring.type, ring.reversed));
            EXPECT_EQ (dark, ! (pluginOn && ring.litWhenOn)) << "ring " << ring.index << (pluginOn ? " on" : " bypassed");
        }

        for (const auto& s : litSwitches)
        {
            const auto dark = samePixels (renderComponent (gui.getToggle (s.id)), reference.darkSwitch (s.id, s.strip));
            EXPECT_EQ (dark, ! pluginOn) << s.id << (pluginOn ? " on" : " bypassed");
        }
    };

    expectLit (true);

    // The user's bypass through the toggle must also write the onoff parameter.
    gui.getToggle ("onoff").setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue ("onoff"), 0.0f);
    expectLit (false);

    // The reverse path: a parameter change must move the toggle and relight.
    setParameter ("onoff", 1.0f); // as host automation does
    EXPECT_TRUE (gui.getToggle ("onoff").getToggleState());
    expectLit (true);

    // A section switch turned off darkens its own ring.
    setParameter ("lconoff", 0.0f);
    // Only the high-pass ring is checked here, its section having just been turned off.
    EXPECT_TRUE (samePixels (renderComponent (gui.getRing (0)), reference.darkRing (0, Ring::highPass, false)));
}

TEST_F (MainPanelTest, LabelButtonsClickSwitchesAndSetSelectors)
{
    auto& gui = openPanel();
    // Confirms the follower switch starts off, so the click below is seen to turn it on.
    ASSERT_EQ (parameterValue ("env1onoff"), 0.0f);

    // The follower switch is not listened by the panel; its label clicks it all the same.
    gui.getLabelButton ("ef1Label").triggerClick();
    dispatchPendingMessages();
    EXPECT_TRUE (gui.getToggle ("env1onoff").getToggleState());
    EXPECT_EQ (parameterValue ("env1onoff"), 1.0f);

    struct Case
    {
        const char* label;
        const char* parameterId;
        float value;
    };

    // Each label sets its parameter to a fixed value: most set the digit in their name, while the
    // two speed labels set 0.0011 and 0.0013.
    for (const auto& c : { Case { "np1Curve5", "np1st", 5.0f }, Case { "np2Curve0", "np2st", 0.0f }, Case { "driveRoute1", "drvpos", 1.0f }, Case { "hpfSlope2", "lcslope", 2.0f }, Case { "lpfSlope1", "hcslope", 1.0f }, Case { "rng1Range2", "range1", 2.0f }, Case { "ef1Speed0", "envsp1", 0.0011f }, Case { "ef2Speed1", "envsp2", 0.0013f } })
    {
        gui.getLabelButton (c.label).triggerClick();
        dispatchPendingMessages();
        EXPECT_NEAR (parameterValue (c.parameterId), c.value, 1.0e-6f) << c.label;
    }

    // The high-pass label toggles the section switch, so the check is relative to its state before
    // the click.
    const auto hpfWasOn = parameterValue ("lconoff") != 0.0f;
    gui.getLabelButton ("hpfLabel").triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (parameterValue ("lconoff") != 0.0f, ! hpfWasOn);
}

// Everything the follower needs is on: the envelope switch, follower 1, band 1 and the plugin.
// Amount 1, attack 1900 and np1 at 200 leave room for an upward sweep.
TEST_F (MainPanelTest, RingFollowsTheEnvelopeFollower)
{
    // Follower 1 sweeps notch/peak 1 upwards with the input level.
    for (auto [id, value] : { std::pair { "envsw", 1.0f }, { "env1onoff", 1.0f }, { "rio1", 1.0f }, { "amount", 1.0f }, { "attack", 1900.0f }, { "np1", 200.0f }, { "onoff", 1.0f } })
        setParameter (id, value);

    auto& gui = openPanel();
    auto& ring = gui.getRing (1);

    // A first poll, so the resting image reflects the processor.
    gui.pollRings();
    const auto atRest = renderComponent (ring);
    const auto restingPosition = processor.getNp1DisplayPosition();

    // 22050 samples, half a second at the fixture's 44100 Hz. The sine advances 0.0628 rad per
    // sample, about a 100-sample period or 441 Hz, at amplitude 0.9.
    juce::AudioBuffer<float> loud (chain.totalChannels(), 22050);
    for (int channel = 0; channel < loud.getNumChannels(); ++channel)
        for (int i = 0; i < loud.getNumSamples(); ++i)
            loud.setSample (channel, i, 0.9f * std::sin (0.0628f * (float) i));

    chain.process (loud, 512);
    // The processor's display position must have risen by more than 0.05 before the drawing is
    // tested.
    ASSERT_GT (processor.getNp1DisplayPosition(), restingPosition + 0.05f);

    ASSERT_TRUE (letTimersTick()); // the rings read only when polled
    // The ring redraws from the processor only on `pollRings`, never from timers alone.
    EXPECT_TRUE (samePixels (renderComponent (ring), atRest));

    gui.pollRings();
    EXPECT_FALSE (samePixels (renderComponent (ring), atRest));
}

// A window paints before its poll first ticks: a new panel's rings already show where the processor is,
// the reversed low-pass ring included (it showed fully lit until the first poll).
TEST_F (MainPanelTest, RingsShowTheProcessorsPositionsBeforeTheFirstPoll)
{
    // Values away from their defaults, so a ring drawn from stale positions would differ from the
    // polled one.
    for (auto [id, value] : { std::pair { "lcut", 400.0f }, { "hcut", 3000.0f }, { "np1", 900.0f }, { "np2", 5000.0f }, { "drive", 0.6f } })
        setParameter (id, value);

    auto& gui = openPanel();
    std::vector<juce::Image> beforePoll;

    // Rendered before any poll, as a window's first paint would be.
    for (int i = 0; i < MainPanel::numRings; ++i)
        beforePoll.push_back (renderComponent (gui.getRing (i)));

    gui.pollRings();

    for (int i = 0; i < MainPanel::numRings; ++i)
        EXPECT_TRUE (samePixels (renderComponent (gui.getRing (i)), beforePoll[(size_t) i])) << "ring " << i;
}

//==============================================================================
TEST_F (MainPanelTest, OpensWhileTheAudioThreadProcesses)
{
    // The message thread reopens the panel and toggles the range controls while another thread
    // runs `processBlock` on 256-sample blocks. The test passes if this finishes without a crash
    // or a deadlock.
    std::atomic<bool> running { true };
    std::thread audio ([this, &running]
                       {
                           juce::AudioBuffer<float> buffer (chain.totalChannels(), 256);
                           juce::MidiBuffer midi;

                           // Loops until the flag is cleared; the lock is taken anew for each
                           // block.
                           while (running)
                           {
                               buffer.clear();
                               const juce::ScopedLock lock (chain.processor.getCallbackLock()); // as the format wrappers do
                               chain.processor.processBlock (buffer, midi);
                           } });

    for (int i = 0; i < 3; ++i)
    {
        auto& gui = openPanel();
        // Alternates on, off, on, and moves range1 through 0, 1 and 2, each through the user path.
        gui.getToggle ("range1sw").setToggleState (i % 2 == 0, juce::sendNotificationSync);
        gui.getSlider ("range1").setValue ((double) i, juce::sendNotificationSync);
        dispatchPendingMessages();
    }

    // The audio thread is stopped and joined before the last panel is destroyed.
    running = false;
    audio.join();
    panel.reset();
}

//==============================================================================
TEST_F (MainPanelTest, RendersOverTheBackground)
{
    // All sections on with mid-range values, so every ring shows a partial arc in the written
    // images.
    for (auto [id, value] : { std::pair { "lconoff", 1.0f }, { "hconoff", 1.0f }, { "rio1", 1.0f }, { "rio2", 1.0f }, { "drive", 0.4f }, { "lcut", 120.0f }, { "hcut", 9000.0f }, { "np1", 600.0f }, { "np2", 3000.0f }, { "onoff", 1.0f } })
        setParameter (id, value);

    auto& gui = openPanel();
    const auto background = GuiImages::backgroundImage.load();
    // Stops the test if the background image failed to load.
    ASSERT_TRUE (background.isValid());

    for (auto [width, height] : { std::pair { 839, 563 }, { 1678, 1126 } })
    {
        gui.setSize (width, height);

        // A poll before painting, so the rings show the settings above.
        gui.pollRings();

        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (image);
            // The background is stretched to the panel's size, then the panel is drawn over it
            // honouring each component's alpha.
            g.drawImage (background, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), juce::RectanglePlacement::stretchToFit);
            gui.paintEntireComponent (g, false);
        }

        // Written beside the test executable, one file per size.
        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getSiblingFile ("panel-" + juce::String (width) + "x" + juce::String (height) + ".png");
        // JUCE's `FileOutputStream` appends to an existing file, so the old image is deleted
        // first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }
}
} // namespace
