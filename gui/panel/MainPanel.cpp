/*
 * Builds the main panel from constexpr tables that pair each slider, toggle, label button and ring
 * with its identifier, look, strip and behaviour, and checks those tables at compile time against
 * MainPanel's counts, PanelLayout's boxes and each look's strip family. The constructor sets up
 * the controls in a fixed order, and that order is also their stacking order. It creates the
 * parameter attachments before the frequency reactions and ends with one poll of the rings.
 * Controls are found by a linear search of the tables by identifier, so each table must stay in
 * the order of the matching array. buttonClicked sends section switches to their rings, label
 * buttons to their targets, and the bypass switch to every ring and to the dimmed switches.
 */
#include "gui/panel/MainPanel.h"

#include "core/ParameterIDs.h"
#include "dsp/sections/CutoffSteps.h"
#include "gui/panel/PanelLayout.h"

#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

namespace
{
// Which of the panel's look-and-feel arrays draws a slider.
enum class Look
{
    env,
    envRoute,
    curve,
    filter,
    // Seven rows use this look, with lookIndex 0 to 6, one for each of the seven
    // ThreeWaySelectorLAF looks.
    threeState,
    res,
    outMix,
    // Only one look, driveLook, draws this class, so withKnobLook does not read the row's
    // lookIndex for it.
    drive,
    // Its rows keep the framework's drag (drag 0), and setUpSlider reloads the look's strip before
    // the slider uses it.
    delay
};

// The strip a slider's look draws, of the look's own family; none for a look with a single strip.
using KnobStrip = std::variant<std::monostate, GuiImages::FollowerKnobStrip, GuiImages::FollowerRouteStrip, GuiImages::CurveSelectorStrip, GuiImages::FilterKnobStrip, GuiImages::ResonanceKnobStrip, GuiImages::OutMixKnobStrip>;

// One row per slider, read by setUpSlider, withKnobLook and showStepSelectors; every field is a
// literal type, so the table and the checks on it are evaluated at compile time.
struct SliderRow
{
    // Matched against a requested identifier by indexIn and indexOfSlider; it is also the
    // parameter identifier an attachment row names.
    const char* id;
    Look look;
    int lookIndex; // in the array of its class
    // Passed to the look's setStripType only where DrawsStripsOf finds that call well formed; a
    // monostate passes nothing.
    KnobStrip strip;
    // True gives an editable text box of 80 x 20 pixels below the knob; false gives none.
    bool textBox;
    int drag; // pixels for a full-range drag; 0: the framework's
    // When set, a double click returns the slider to this value; when empty, this code sets no
    // double-click value.
    std::optional<float> doubleClick;
};

using FollowerKnob = GuiImages::FollowerKnobStrip;
using FollowerRoute = GuiImages::FollowerRouteStrip;
using CurveSelector = GuiImages::CurveSelectorStrip;
using FilterKnob = GuiImages::FilterKnobStrip;
using ResonanceKnob = GuiImages::ResonanceKnobStrip;
using OutMixKnob = GuiImages::OutMixKnobStrip;

// clang-format off
// In the order of PanelLayout::sliders.
constexpr SliderRow sliderRows[] {
    { "attack",         Look::env,        0, FollowerKnob::follower1,  true,  360, 2.24975f },
    { "release",        Look::env,        1, FollowerKnob::follower1,  true,  360, 6.895f },
    { "amount",         Look::env,        2, FollowerKnob::follower1,  true,  360, {} },
    { "attack2",        Look::env,        3, FollowerKnob::follower2,  true,  360, 2.24975f },
    { "release2",       Look::env,        4, FollowerKnob::follower2,  true,  360, 6.895f },
    { "amount2",        Look::env,        5, FollowerKnob::follower2,  true,  360, {} },
    { "envsw",          Look::envRoute,   0, FollowerRoute::follower1, true,  100, {} },
    { "envsw2",         Look::envRoute,   1, FollowerRoute::follower2, true,  100, {} },
    { "np1st",          Look::curve,      0, CurveSelector::band1,     true,  400, {} },
    { "np2st",          Look::curve,      1, CurveSelector::band2,     true,  400, {} },
    { "lcut",           Look::filter,     0, FilterKnob::highPass,     true,  400, {} },
    { "lcutstpslr",     Look::filter,     0, FilterKnob::highPass,     true,  650, {} },
    { "np1",            Look::filter,     1, FilterKnob::band1,        true,  400, {} },
    { "np2",            Look::filter,     2, FilterKnob::band2,        true,  400, {} },
    { "hcut",           Look::filter,     3, FilterKnob::lowPass,      true,  400, {} },
    { "hcutstpslr",     Look::filter,     3, FilterKnob::lowPass,      true,  650, {} },
    { "lcslope",        Look::threeState, 0, {},                       false, 100, {} },
    { "hcslope",        Look::threeState, 1, {},                       false, 100, {} },
    { "lcutres",        Look::res,        0, ResonanceKnob::highPass,  true,  325, 0.707f },
    { "hcutres",        Look::res,        1, ResonanceKnob::lowPass,   true,  325, 0.707f },
    { "mix",            Look::outMix,     0, OutMixKnob::mix,          true,  400, 0.5f },
    { "moutvol",        Look::outMix,     1, OutMixKnob::outputVolume, true,  400, {} },
    { "range1",         Look::threeState, 2, {},                       false, 100, {} },
    { "range2",         Look::threeState, 3, {},                       false, 100, {} },
    { "envsp1",         Look::threeState, 4, {},                       false, 100, {} },
    { "envsp2",         Look::threeState, 5, {},                       false, 100, {} },
    { "drive",          Look::drive,      0, {},                       false, 400, {} },
    { "drvpos",         Look::threeState, 6, {},                       false, 60,  {} },
    { "wetdly",         Look::delay,      0, {},                       false, 0,   {} },
    { "envtunelowcut",  Look::delay,      1, {},                       false, 0,   {} },
    { "envtunehighcut", Look::delay,      2, {},                       false, 0,   {} },
};

// The frequency knobs' drag in stepped mode, where a drag over them moves their step selectors.
constexpr int steppedKnobDrag = 1200;

// One row per toggle, at the same index as toggles and buttonLooks; setUpToggle reads its strip
// and its listened flag.
struct ToggleRow
{
    // This is also the parameter identifier the toggle's button attachment is made for.
    const char* id;
    // Given to the toggle's own ButtonsLAF; several toggles share a strip kind, such as band.
    GuiImages::SwitchStrip strip;
    // setUpToggle registers the panel as this button's listener only when the flag is true.
    bool listened; // buttonClicked acts on it
};

// In the order of PanelLayout::toggles.
constexpr ToggleRow toggleRows[] {
    { "onoff",     GuiImages::SwitchStrip::panelBypass, true },
    { "overdrv",   GuiImages::SwitchStrip::overdrive,   false },
    { "lconoff",   GuiImages::SwitchStrip::highPass,    true },
    { "hconoff",   GuiImages::SwitchStrip::lowPass,     true },
    { "rio1",      GuiImages::SwitchStrip::band,        true },
    { "rio2",      GuiImages::SwitchStrip::band,        true },
    { "env1onoff", GuiImages::SwitchStrip::follower,    false },
    { "env2onoff", GuiImages::SwitchStrip::follower,    false },
    { "range1sw",  GuiImages::SwitchStrip::band,        false }, // the frequency reactions listen to these
    { "range2sw",  GuiImages::SwitchStrip::band,        false },
    { "peaktype1", GuiImages::SwitchStrip::band1Shape,  false },
    { "peaktype2", GuiImages::SwitchStrip::band2Shape,  false },
};

// How a label button acts on its target; buttonClicked chooses the action from the label's row.
enum class Action
{
    click,          // clicks the target toggle (asynchronously, as a user's click)
    setValue,       // sets the target selector with a synchronous notification
    setValueAsync   // the same with an asynchronous one
};

// One row per label button, at the same index as labelButtons.
struct LabelRow
{
    const char* id; // the label button's name in PanelLayout
    Action action;
    // A toggle identifier for click, a slider identifier for the two set actions; a name in
    // neither table trips indexIn's assertion and falls back to index 0.
    const char* target;
    // Read only by the set actions; for example, ef1Speed1 sets envsp1 to 0.0013.
    float value;
};

// In the order of PanelLayout::labelButtons.
constexpr LabelRow labelRows[] {
    { "hpfLabel",    Action::click,         "lconoff",   0.0f },
    { "lpfLabel",    Action::click,         "hconoff",   0.0f },
    { "np1Curve0",   Action::setValue,      "np1st",     0.0f },
    { "np1Curve1",   Action::setValue,      "np1st",     1.0f },
    { "np1Curve2",   Action::setValue,      "np1st",     2.0f },
    { "np1Curve3",   Action::setValue,      "np1st",     3.0f },
    { "np1Curve4",   Action::setValue,      "np1st",     4.0f },
    { "np1Curve5",   Action::setValue,      "np1st",     5.0f },
    { "np2Curve0",   Action::setValue,      "np2st",     0.0f },
    { "np2Curve1",   Action::setValue,      "np2st",     1.0f },
    { "np2Curve2",   Action::setValue,      "np2st",     2.0f },
    { "np2Curve3",   Action::setValue,      "np2st",     3.0f },
    { "np2Curve4",   Action::setValue,      "np2st",     4.0f },
    { "np2Curve5",   Action::setValue,      "np2st",     5.0f },
    { "driveRoute0", Action::setValueAsync, "drvpos",    0.0f },
    { "driveRoute1", Action::setValueAsync, "drvpos",    1.0f },
    { "rng1Label",   Action::click,         "range1sw",  0.0f },
    { "rng2Label",   Action::click,         "range2sw",  0.0f },
    { "ef1Label",    Action::click,         "env1onoff", 0.0f },
    { "ef2Label",    Action::click,         "env2onoff", 0.0f },
    { "hpfSlope0",   Action::setValue,      "lcslope",   0.0f },
    { "hpfSlope1",   Action::setValue,      "lcslope",   1.0f },
    { "hpfSlope2",   Action::setValue,      "lcslope",   2.0f },
    { "lpfSlope0",   Action::setValue,      "hcslope",   0.0f },
    { "lpfSlope1",   Action::setValue,      "hcslope",   1.0f },
    { "lpfSlope2",   Action::setValue,      "hcslope",   2.0f },
    { "rng1Range0",  Action::setValue,      "range1",    0.0f },
    { "rng1Range1",  Action::setValue,      "range1",    1.0f },
    { "rng1Range2",  Action::setValue,      "range1",    2.0f },
    { "rng2Range0",  Action::setValue,      "range2",    0.0f },
    { "rng2Range1",  Action::setValue,      "range2",    1.0f },
    { "rng2Range2",  Action::setValue,      "range2",    2.0f },
    { "ef1Speed0",   Action::setValueAsync, "envsp1",    0.0011f },
    { "ef1Speed1",   Action::setValueAsync, "envsp1",    0.0013f },
    { "ef1Speed2",   Action::setValueAsync, "envsp1",    0.0015f },
    { "ef2Speed0",   Action::setValueAsync, "envsp2",    0.0011f },
    { "ef2Speed1",   Action::setValueAsync, "envsp2",    0.0013f },
    { "ef2Speed2",   Action::setValueAsync, "envsp2",    0.0015f },
};

// The peak-type switches stack between these two label buttons.
constexpr int lastLabelBelowPeakTypes = 31; // "rng2Range2"

// Which attachment class createAttachments makes for a row; for each kind, the row is skipped when
// the value tree has no parameter of that identifier.
enum class Attach
{
    parameter, // a slider parameter attachment, only when the tree has the parameter
    // An AudioProcessorValueTreeState::ButtonAttachment on the toggle of the same identifier.
    button,
    // An AudioProcessorValueTreeState::SliderAttachment on the slider of the same identifier.
    slider
};

// The identifier names both the parameter and the control, which is found by indexOfSlider for
// sliders and by toggleIndex for buttons.
struct AttachmentRow
{
    Attach kind;
    const char* id;
};

// Created in this order, released in the reverse one.
constexpr AttachmentRow attachmentRows[] {
    { Attach::parameter, "attack" },    { Attach::parameter, "release" },  { Attach::parameter, "amount" },
    { Attach::parameter, "attack2" },   { Attach::parameter, "release2" }, { Attach::parameter, "amount2" },
    { Attach::parameter, "envsw" },     { Attach::parameter, "envsw2" },   { Attach::parameter, "np1st" },
    { Attach::parameter, "np2st" },     { Attach::parameter, "lcut" },     { Attach::parameter, "np1" },
    { Attach::parameter, "np2" },       { Attach::parameter, "hcut" },     { Attach::parameter, "lcslope" },
    { Attach::parameter, "hcslope" },   { Attach::parameter, "lcutres" },  { Attach::parameter, "hcutres" },
    { Attach::parameter, "mix" },       { Attach::parameter, "moutvol" },  { Attach::parameter, "range1" },
    { Attach::parameter, "range2" },    { Attach::parameter, "envsp1" },   { Attach::parameter, "envsp2" },
    { Attach::parameter, "drive" },
    { Attach::button,    "onoff" },     { Attach::button,    "overdrv" },  { Attach::button,    "lconoff" },
    { Attach::button,    "hconoff" },   { Attach::button,    "rio1" },     { Attach::button,    "rio2" },
    { Attach::slider,    "drvpos" },
    { Attach::button,    "range1sw" },  { Attach::button,    "range2sw" },
    { Attach::slider,    "wetdly" },    { Attach::slider,    "envtunelowcut" }, { Attach::slider, "envtunehighcut" },
    { Attach::button,    "env1onoff" }, { Attach::button,    "env2onoff" }, { Attach::button,   "peaktype1" },
    { Attach::button,    "peaktype2" },
    { Attach::slider,    "lcutstpslr" }, { Attach::slider,   "hcutstpslr" },
};

using Ring = LedCircleComponent::RingType;

// Read once, in the constructor: the ring's type, and whether setReversed is called on it.
struct RingRow
{
    Ring type;
    // True only for the low-pass ring, at index 3.
    bool reversed;
};

// In the order of PanelLayout::rings.
constexpr RingRow ringRows[] { { Ring::highPass, false }, { Ring::band1, false }, { Ring::band2, false }, { Ring::lowPass, true }, { Ring::drive, false } };
// The drive ring's index in ringRows; when the bypass switch goes on, buttonClicked turns this
// ring on by itself, because no section switch drives it.
constexpr size_t driveRing = 4;

// A section switch lights its ring while the plug-in is on.
struct SectionRow
{
    // A toggle identifier, looked up with toggleIndex.
    const char* toggle;
    // An index into rings, in the order of ringRows.
    int ring;
};

// The drive ring, at index 4, has no row here, so only the bypass switch turns it on or off.
constexpr SectionRow sectionRows[] { { "lconoff", 0 }, { "rio1", 1 }, { "rio2", 2 }, { "hconoff", 3 } };

// Switches whose frames go dark while the plug-in is bypassed.
constexpr const char* dimmedSwitches[] { "range1sw", "range2sw", "overdrv", "env1onoff", "env2onoff",
                                         "hconoff", "lconoff", "rio1", "rio2" };

// clang-format on

static_assert (std::size (sliderRows) == MainPanel::numSliders && std::size (PanelLayout::sliders) == MainPanel::numSliders);
// Each table must have exactly one row per control of MainPanel's arrays and PanelLayout's boxes,
// or the indices shared among them go out of step.
static_assert (std::size (toggleRows) == MainPanel::numToggles && std::size (PanelLayout::toggles) == MainPanel::numToggles);
static_assert (std::size (labelRows) == MainPanel::numLabelButtons && std::size (PanelLayout::labelButtons) == MainPanel::numLabelButtons);
static_assert (std::size (ringRows) == MainPanel::numRings && std::size (PanelLayout::rings) == MainPanel::numRings);
// Forty-three rows: 25 parameter, 12 button and 6 slider attachments, which is one row for each of
// the 31 sliders and 12 toggles.
static_assert (std::size (attachmentRows) == 43);

// Whether a look draws the strips of a family.
template <typename LookType, typename Strip, typename = void>
struct DrawsStripsOf : std::false_type
{
};

// Chosen when look.setStripType(strip) is a well-formed call for that strip type, through
// std::void_t; otherwise the primary template gives false.
template <typename LookType, typename Strip>
struct DrawsStripsOf<LookType, Strip, std::void_t<decltype (std::declval<LookType&>().setStripType (std::declval<Strip>()))>> : std::true_type
{
};

// A row's strip is of its look's family, or none for a look with a single strip.
constexpr bool stripFitsLook (const SliderRow& row)
{
    // Each look maps to the one strip family its class takes, so a row with a strip from another
    // family fails the static_assert below instead of being skipped silently by DrawsStripsOf.
    switch (row.look)
    {
        case Look::env:
            return std::holds_alternative<GuiImages::FollowerKnobStrip> (row.strip);
        case Look::envRoute:
            return std::holds_alternative<GuiImages::FollowerRouteStrip> (row.strip);
        case Look::curve:
            return std::holds_alternative<GuiImages::CurveSelectorStrip> (row.strip);
        case Look::filter:
            return std::holds_alternative<GuiImages::FilterKnobStrip> (row.strip);
        case Look::res:
            return std::holds_alternative<GuiImages::ResonanceKnobStrip> (row.strip);
        case Look::outMix:
            return std::holds_alternative<GuiImages::OutMixKnobStrip> (row.strip);
        case Look::threeState:
        case Look::drive:
        case Look::delay:
            // The rows of these looks must leave the strip empty.
            return std::holds_alternative<std::monostate> (row.strip);
    }

    // Reached only for a Look value that is none of the enumerators.
    return false;
}

// Evaluated at compile time by the static_assert below, row by row.
constexpr bool everyStripFitsItsLook()
{
    for (const auto& row : sliderRows)
        if (! stripFitsLook (row))
            return false;

    return true;
}

static_assert (everyStripFitsItsLook());

// Linear search of a table's id fields, comparing UTF-8 text; the first matching row wins. An
// unknown name asserts in debug builds and yields 0, the table's first control.
template <size_t N, typename Row>
int indexIn (const Row (&rows)[N], juce::StringRef name)
{
    for (size_t i = 0; i < N; ++i)
        if (name.text.compare (juce::CharPointer_UTF8 (rows[i].id)) == 0)
            return (int) i;

    jassertfalse; // no control of that name
    return 0;
}

// A compile-time counterpart that searches sliderRows only, comparing with std::string_view; it
// returns -1 for an unknown identifier instead of asserting.
constexpr int indexOfSlider (const char* id)
{
    for (size_t i = 0; i < std::size (sliderRows); ++i)
        if (std::string_view (id) == sliderRows[i].id)
            return (int) i;
    return -1;
}
} // namespace

//==============================================================================
MainPanel::MainPanel (EditorInterface& processorToControl)
    : juce::AudioProcessorEditor (processorToControl.getAudioProcessor())
    , audioProcessor (processorToControl)
{
    // The rings are created before the attachments and before the toggles' first pass through
    // buttonClicked, which turns rings on and off through these pointers.
    for (auto& ring : rings)
        ring = std::make_unique<LedCircleComponent> (audioProcessor);

    // Every slider first gets its style and text box; its look, drag and double-click value come
    // later, in setUpSlider.
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        sliders[i].setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        sliders[i].setTextBoxStyle (sliderRows[i].textBox ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, false, 80, 20);
    }

    // The attachments give the sliders and toggles their parameters' ranges and values before the
    // set-ups below, some of which replace them, such as the step selectors' ranges.
    createAttachments();
    // Triggers resized, which sizes each look and places each control for the new size.
    setSize ((int) baseWidth, (int) baseHeight);

    for (size_t i = 0; i < rings.size(); ++i)
    {
        // The rings are added before any slider, so they sit below every knob in the stacking
        // order.
        addAndMakeVisible (*rings[i]);
        rings[i]->setRingType (ringRows[i].type);

        if (ringRows[i].reversed)
            rings[i]->setReversed();
    }

    // The slider rows from attack to np2st, in table order; indexOfSlider gives the bounds, so
    // these rows must stay next to each other in sliderRows.
    for (auto i = indexOfSlider ("attack"); i <= indexOfSlider ("np2st"); ++i)
        setUpSlider (i);

    // The four frequency knobs and their step selectors come next, with their own ranges and the
    // low-pass maximum.
    setUpStepSelectors();

    // Then the rows from lcslope to envsp2: slopes, resonances, mix, output volume, ranges and
    // follower speeds.
    for (auto i = indexOfSlider ("lcslope"); i <= indexOfSlider ("envsp2"); ++i)
        setUpSlider (i);

    // The drive section, then the switches; the listened ones pass once through buttonClicked so that
    // rings and lit frames start as the restored parameters say.
    setUpToggle (toggleIndex ("overdrv"), false);
    // The overdrive switch, the drive knob and the drive route selector are added in that order,
    // each above the one before.
    setUpSlider (indexOfSlider ("drive"));
    setUpSlider (indexOfSlider ("drvpos"));

    // onoff comes first, so its pass through buttonClicked lights the section rings before each
    // section switch's own pass; the envelope and range switches are not listened, so they make no
    // pass.
    for (auto* id : { "onoff", "lconoff", "rio1", "rio2", "hconoff", "env1onoff", "env2onoff", "range1sw", "range2sw" })
        setUpToggle (toggleIndex (id), toggleRows[toggleIndex (id)].listened);

    // After the attachments, so that it hears of each change before them.
    frequencyReactions = std::make_unique<FrequencyReactions> (audioProcessor,
                                                               FrequencyReactions::Controls { slider ("range1"), slider ("range2"), slider ("np1"), slider ("np2"), toggle ("range1sw"), toggle ("range2sw"), slider ("lcut"), slider ("lcutstpslr"), slider ("hcut"), slider ("hcutstpslr") });

    // The wet delay knob is added after the switches, so it lies above them.
    setUpSlider (indexOfSlider ("wetdly"));

    // Label buttons lie above the controls they overlap, so a click on a printed label reaches them.
    for (size_t i = 0; i < labelButtons.size(); ++i)
    {
        // Each label button is added after every control set up so far; resized gives it an alpha
        // of 0, which hides it but still lets it take clicks.
        addAndMakeVisible (labelButtons[i]);
        // The panel hears each label press in buttonClicked and acts on the label's row.
        labelButtons[i].addListener (this);

        // The two peak-type switches are added right after label 31, so they lie above labels 0 to
        // 31 and below labels 32 to 37.
        if ((int) i == lastLabelBelowPeakTypes)
            for (auto* id : { "peaktype1", "peaktype2" })
                setUpToggle (toggleIndex (id), false);
    }

    // The two envelope tune knobs are added last, above every label button.
    setUpSlider (indexOfSlider ("envtunelowcut"));
    setUpSlider (indexOfSlider ("envtunehighcut"));

    // The window's first paint comes before its poll's first tick: the rings start at what they show,
    // read once the low-pass maximum for the rate is set.
    pollRings();
}

// The controls go after the attachments and before the look-and-feels they use (declaration order).
MainPanel::~MainPanel()
{
    // Popping from the back releases the newest attachment first; this runs in the destructor
    // body, before any member, so every control still exists when its attachment goes.
    while (! attachments.empty())
        attachments.pop_back();
}

void MainPanel::createAttachments()
{
    // Each row's parameter is looked up in this state by its identifier.
    auto& state = audioProcessor.getValueTreeState();

    for (const auto& row : attachmentRows)
    {
        // The slider index is needed only for the two slider kinds; button rows find their toggle
        // with toggleIndex instead.
        const auto index = row.kind == Attach::parameter || row.kind == Attach::slider ? indexOfSlider (row.id) : -1;

        switch (row.kind)
        {
            case Attach::parameter:
                // This kind receives the parameter object and the state's undo manager directly,
                // instead of the state and an identifier.
                if (auto* parameter = state.getParameter (row.id))
                    attachments.emplace_back (std::make_unique<juce::SliderParameterAttachment> (*parameter, sliders[(size_t) index], state.undoManager));
                break;

            case Attach::button:
                if (state.getParameter (row.id) != nullptr)
                    attachments.emplace_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, row.id, toggles[(size_t) toggleIndex (row.id)]));
                break;

            case Attach::slider:
                if (state.getParameter (row.id) != nullptr)
                    attachments.emplace_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, row.id, sliders[(size_t) index]));
                break;
        }
    }
}

template <typename Function>
void MainPanel::withKnobLook (int index, Function&& function)
{
    // The index must be valid for sliderRows; this method does not check it.
    const auto& row = sliderRows[index];
    const auto i = (size_t) row.lookIndex;

    // The function receives the look object itself and is instantiated for each look class, so a
    // generic lambda sees each look's own type.
    switch (row.look)
    {
        case Look::env:
            function (envKnobLooks[i]);
            break;
        case Look::envRoute:
            function (envRouteLooks[i]);
            break;
        case Look::curve:
            function (curveLooks[i]);
            break;
        case Look::filter:
            function (filterLooks[i]);
            break;
        case Look::threeState:
            function (threeStateLooks[i]);
            break;
        case Look::res:
            function (resLooks[i]);
            break;
        case Look::outMix:
            function (outMixLooks[i]);
            break;
        case Look::drive:
            // The row's lookIndex is not read for drive.
            function (driveLook);
            break;
        case Look::delay:
            function (delayLooks[i]);
            break;
    }
}

void MainPanel::setUpSlider (int index)
{
    const auto& row = sliderRows[index];
    auto& slider = sliders[(size_t) index];

    // The lambda runs once, on the row's look: a delay look reloads its strip, the row's strip is
    // set where the look's class takes one, and then the slider draws with that look.
    withKnobLook (index, [&] (auto& look)
                  {
                      using LookType = std::decay_t<decltype (look)>;

                      // A compile-time test, so reloadStrip is named only for DelayKnobLAF.
                      if constexpr (std::is_same_v<LookType, DelayKnobLAF>)
                          look.reloadStrip();

                      // std::visit gives the lambda the strip as its own type; a monostate or a
                      // strip of another family compiles to nothing.
                      std::visit ([&look] (auto strip)
                                  {
                                      if constexpr (DrawsStripsOf<LookType, decltype (strip)>::value)
                                          look.setStripType (strip); },
                                  row.strip);

                      // A look shared by a frequency knob and its step selector receives
                      // setStripType twice, with the same strip.
                      slider.setLookAndFeel (&look); });

    // A drag of 0, as in the delay rows, keeps the slider's default sensitivity.
    if (row.drag > 0)
        slider.setMouseDragSensitivity (row.drag);

    // For example, attack returns to 2.24975 and both resonances return to 0.707.
    if (row.doubleClick.has_value())
        slider.setDoubleClickReturnValue (true, (double) *row.doubleClick);

    // Adding the slider here fixes its place in the stacking order, above everything added before
    // it.
    addAndMakeVisible (slider);
}

void MainPanel::setUpStepSelectors()
{
    auto& lcutSteps = slider ("lcutstpslr");
    auto& hcutSteps = slider ("hcutstpslr");
    // Stepped mode is read once from the processor's delivered value; any nonzero value counts as
    // stepped.
    const auto stepped = audioProcessor.getDeliveredValue (ParameterIDs::stepped) != 0.0f;

    // The order is high-pass knob, its selector, the band knobs, the low-pass knob and its
    // selector, so each selector lies above its knob.
    setUpSlider (indexOfSlider ("lcut"));
    setUpSlider (indexOfSlider ("lcutstpslr"));
    // High-pass selector steps 0 to 10, by 1; this is set after the attachment, so it replaces the
    // range the attachment gave.
    lcutSteps.setRange (0.0, 10.0, 1.0);

    setUpSlider (indexOfSlider ("np1"));
    setUpSlider (indexOfSlider ("np2"));

    auto& hcut = slider ("hcut");
    setUpSlider (indexOfSlider ("hcut"));
    // The low-pass knob's highest value depends on the host's sample rate, through CutoffSteps.
    const auto maximum = CutoffSteps::lowPassMaximumForSampleRate (processor.getSampleRate());
    FrequencyReactions::setLpfKnobMaximum (maximum, hcut);
    {
        // The audio thread reads the maximum while it processes.
        const juce::ScopedLock lock (processor.getCallbackLock());
        audioProcessor.setLpfMaximum ((float) maximum);
    }
    // A double click returns the low-pass knob to that rate-dependent maximum; its row sets no
    // double-click value of its own.
    hcut.setDoubleClickReturnValue (true, (double) maximum);

    setUpSlider (indexOfSlider ("hcutstpslr"));
    // Low-pass selector steps run from 1 to 11, where the high-pass selector's run from 0 to 10.
    hcutSteps.setRange (1.0, 11.0, 1.0);

    // Opening the window moves no parameter: a shown selector starts from its knob's step, silently.
    if (stepped)
    {
        // getSelectorStepFor maps each knob's delivered frequency to its selector's step.
        lcutSteps.setValue (CutoffSteps::highPass.getSelectorStepFor (audioProcessor.getDeliveredValue (ParameterIDs::lcut)), juce::dontSendNotification);
        hcutSteps.setValue (CutoffSteps::lowPass.getSelectorStepFor (audioProcessor.getDeliveredValue (ParameterIDs::hcut)), juce::dontSendNotification);
    }

    // Called on every opening, stepped or not, so the selectors' visibility and the knobs' drag
    // match the mode from the start.
    showStepSelectors (stepped);
}

void MainPanel::showStepSelectors (bool stepped)
{
    // A step selector lies transparent over its knob and takes its drags in stepped mode.
    for (auto [selectorID, knobID] : { std::pair { "lcutstpslr", "lcut" }, { "hcutstpslr", "hcut" } })
    {
        auto& selector = slider (selectorID);
        // An alpha of 0 hides the selector's drawing but not its mouse handling, so while it is
        // visible it takes the drags aimed at the knob below.
        selector.setAlpha (0.0f);
        selector.setTextBoxIsEditable (false);
        selector.setVisible (stepped);
        // In stepped mode a full-range drag is 1200 pixels; otherwise it is the row's drag, which
        // is 400 for both knobs.
        slider (knobID).setMouseDragSensitivity (stepped ? steppedKnobDrag : sliderRows[sliderIndex (knobID)].drag);
    }
}

void MainPanel::setUpToggle (int index, bool passThroughButtonClicked)
{
    auto& toggle = toggles[(size_t) index];
    // Each toggle has its own look, at the same index.
    auto& look = buttonLooks[(size_t) index];

    look.setStripType (toggleRows[index].strip);
    toggle.setLookAndFeel (&look);

    // Toggles that are not listened are still attached, but the panel never hears their clicks;
    // the frequency reactions listen to the range switches.
    if (toggleRows[index].listened)
        toggle.addListener (this);

    addAndMakeVisible (toggle);

    // Sends the toggle's current state, as the attachment set it, through buttonClicked without
    // changing that state.
    if (passThroughButtonClicked)
        buttonClicked (&toggle);
}

//==============================================================================
void MainPanel::paint (juce::Graphics&) {}

void MainPanel::resized()
{
    const auto width = getWidth(), height = getHeight();

    for (int i = 0; i < numSliders; ++i)
    {
        // PanelLayout::scaled maps a design-frame box to the panel's current width and height.
        const auto bounds = PanelLayout::scaled (PanelLayout::sliders[i], width, height);
        // Each look learns its knob size before its slider is placed; for a look shared by a knob
        // and its selector, the selector's size is set last because it comes later in the table.
        withKnobLook (i, [&] (auto& look)
                      { look.setKnobSize ((float) bounds.getWidth(), (float) bounds.getHeight()); });
        sliders[(size_t) i].setBounds (bounds);
    }

    for (size_t i = 0; i < toggles.size(); ++i)
    {
        const auto bounds = PanelLayout::scaled (PanelLayout::toggles[i], width, height);
        buttonLooks[i].setKnobSize ((double) bounds.getWidth(), (double) bounds.getHeight());
        toggles[i].setBounds (bounds);
    }

    for (size_t i = 0; i < labelButtons.size(); ++i)
    {
        labelButtons[i].setBounds (PanelLayout::scaled (PanelLayout::labelButtons[i], width, height));
        // Label buttons stay at alpha 0: they take clicks over the printed labels but draw
        // nothing.
        labelButtons[i].setAlpha (0.0f);
    }

    for (size_t i = 0; i < rings.size(); ++i)
    {
        const auto bounds = PanelLayout::scaled (PanelLayout::rings[i], width, height);
        // The ring scales its frames to this size, so it must be set before the ring is placed.
        rings[i]->setRingSize ((float) bounds.getWidth(), (float) bounds.getHeight());
        rings[i]->setBounds (bounds);
    }
}

bool MainPanel::pollRings()
{
    auto anyMoved = false;

    for (auto& ring : rings)
        anyMoved = ring->poll() || anyMoved;

    return anyMoved;
}

//==============================================================================
void MainPanel::buttonClicked (juce::Button* button)
{
    // Each section switch updates only its own ring; the bypass switch is handled below.
    for (const auto& row : sectionRows)
        if (button == &toggle (row.toggle))
            updateSectionRing (toggleIndex (row.toggle));

    // The pressed label is found by its address; at most one label matches.
    for (size_t i = 0; i < labelButtons.size(); ++i)
    {
        if (button != &labelButtons[i])
            continue;

        const auto& row = labelRows[i];

        switch (row.action)
        {
            case Action::click:
                // triggerClick acts on the toggle as a user's click does, so its attachment hears
                // the change and, for a listened toggle, this method runs again.
                toggle (row.target).triggerClick();
                break;
            case Action::setValue:
                slider (row.target).setValue (row.value, juce::sendNotification);
                break;
            case Action::setValueAsync:
                slider (row.target).setValue (row.value, juce::sendNotificationAsync);
                break;
        }
    }

    // Off darkens every ring, the drive ring included, and clears the curve looks' lit frames; on
    // relights each section ring from its own switch and always relights the drive ring.
    if (button == &toggle ("onoff"))
    {
        const auto on = button->getToggleState();

        if (on)
        {
            for (const auto& row : sectionRows)
                updateSectionRing (toggleIndex (row.toggle));

            rings[driveRing]->setOn (true);
        }
        else
        {
            for (auto& ring : rings)
                ring->setOn (false);

            // This method only clears these looks; it never lights them again.
            for (auto& look : curveLooks)
                look.clearLit();
        }

        // The listed switches show their lit frames only while the plug-in is on.
        for (auto* id : dimmedSwitches)
            buttonLook (id).setLit (on);
    }
}

// Lights the ring of the section whose toggle index is given, only while both that switch and the
// bypass switch are on; an index with no section row changes nothing.
void MainPanel::updateSectionRing (int index)
{
    for (const auto& row : sectionRows)
        if (index == toggleIndex (row.toggle))
            rings[(size_t) row.ring]->setOn (toggles[(size_t) index].getToggleState() && toggle ("onoff").getToggleState());
}

//==============================================================================
int MainPanel::sliderIndex (juce::StringRef parameterId) const { return indexIn (sliderRows, parameterId); }

// Both lookups go through indexIn, so an unknown identifier asserts and returns the table's first
// control.
int MainPanel::toggleIndex (juce::StringRef parameterId) const { return indexIn (toggleRows, parameterId); }

juce::Slider& MainPanel::getSlider (juce::StringRef parameterId) { return sliders[(size_t) sliderIndex (parameterId)]; }

juce::ToggleButton& MainPanel::getToggle (juce::StringRef parameterId) { return toggles[(size_t) toggleIndex (parameterId)]; }

// Label buttons are found by their name in labelRows, also through indexIn.
juce::Button& MainPanel::getLabelButton (juce::StringRef name) { return labelButtons[(size_t) indexIn (labelRows, name)]; }

LedCircleComponent& MainPanel::getRing (int index)
{
    // An index out of range asserts in debug builds, and jlimit then clamps it, so -1 gives ring 0
    // and 7 gives the drive ring at index 4.
    jassert (juce::isPositiveAndBelow (index, numRings));
    return *rings[(size_t) juce::jlimit (0, numRings - 1, index)];
}
