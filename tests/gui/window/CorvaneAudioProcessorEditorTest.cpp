/*
 * Tests the plug-in's editor window with GoogleTest, driving a real processor built over a scratch
 * folder with a scoped home directory. The EditorTest fixture builds a fresh processor before each
 * test, opens an editor on demand, sets and reads parameters by plain value, and runs the audio
 * side itself by calling processBlock. A/B tests click the slot button and then pump the message
 * loop until the processor reports the new slot, because the state is moved on the message thread
 * while the audio waits. Other tests cover layout at two sizes, child stacking, size limits and
 * storage, the sample-rate watch, the menu, user-guide launching and the About overlay. Whenever a
 * test replaces the processor, it first resets the editor that was built on it.
 */
#include "gui/window/CorvaneAudioProcessorEditor.h"
#include "common/MessagePump.h"
#include "common/ScopedHome.h"
#include "core/CorvaneAudioProcessor.h"
#include "core/ProcessorTestAccess.h"
#include "core/ScratchFolder.h"
#include "gui/LookAndFeelTestSupport.h"
#include "gui/window/EditorFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using LookAndFeelTestSupport::dispatchPendingMessages;

// What the message thread may take for its part of a switch: generous for a sanitizer build on a busy machine.
constexpr int patienceMs = 60000;

// Owns one processor per test and at most one editor on it; helpers below read and write that
// processor's parameters and state directly.
class EditorTest : public ::testing::Test
{
protected:
    // A new processor per test, so no parameter, slot or size left by another test can leak in.
    void SetUp() override { processor = makeProcessor(); }

    // Built as the plug-in's entry builds it, with the window's factory.
    std::unique_ptr<CorvaneAudioProcessor> makeProcessor() const
    {
        // Passing the window's factory is what lets createEditor hand back the real editor class,
        // as the first test checks.
        return std::make_unique<CorvaneAudioProcessor> (scratch.getProcessorFolders(), createCorvaneEditor);
    }

    CorvaneAudioProcessorEditor& openEditor()
    {
        // Assigning replaces any editor opened before; the returned reference stays valid only
        // until the next openEditor or editor.reset().
        editor = std::make_unique<CorvaneAudioProcessorEditor> (*processor);
        return *editor;
    }

    void setPlain (const juce::String& id, float value) const
    {
        // getParameter gives nullptr for an unknown id, so the id must name an existing parameter.
        auto* parameter = processor->getValueTreeState().getParameter (id);
        // The plain value goes through the parameter's own range to 0..1, e.g. an lcut of 1234
        // becomes convertTo0to1 (1234), and is set with host notification so attachments and
        // listeners react as to a host change.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float getPlain (const juce::String& id) const
    {
        // Reads the raw atomic, which holds the plain value in the parameter's units, not the 0..1
        // form.
        return processor->getValueTreeState().getRawParameterValue (id)->load();
    }

    void setStateSection (const juce::String& section, const juce::String& id, const juce::var& value) const
    {
        // A child named after the section with "id" and "value" properties, the same shape the
        // size store writes for MODERNW and MODERNH.
        auto child = juce::ValueTree (section);
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        // Appended to the live state tree, so it must be done before openEditor for the editor to
        // read it at construction.
        processor->getValueTreeState().state.appendChild (child, nullptr);
    }

    // Both slots get the current state, with A active, as after a preset load.
    void fillBothSlots() const { processor->takeStateIntoBothAbSlots(); }

    /** Clicks the A/B button towards a slot and waits until the processor has made the switch, with a
        block of audio between looks, as a host runs it. */
    bool clickAbTowards (CorvaneAudioProcessorEditor& e, bool slotA) const
    {
        // Sync notification runs the button's handler on this thread before the wait starts, so
        // the request is already made.
        e.getTopRow().getButton ("ab").setToggleState (slotA, juce::sendNotificationSync);
        // One block per look, because the switch's dip only moves as audio runs; returns false if
        // the slot did not change within patienceMs.
        return pumpUntil ([this, slotA]
                          {
                              processBlocks (1);
                              return processor->isAbSlotAActive() == slotA; },
                          patienceMs);
    }

    /** Waits until the processor has dealt with the last A/B request, whether it moved a state or not. */
    bool waitForAbSwitchToSettle() const
    {
        // Reads the processor's in-flight flag through test access, which also covers a request
        // that ends without moving any state.
        return pumpUntil ([this]
                          { return ! ProcessorTestAccess::isAbSwitchUnderway (*processor); },
                          patienceMs);
    }

    void processBlocks (int count) const
    {
        // Four channels of 512 samples, refilled each block because processBlock works in place on
        // the buffer.
        juce::AudioBuffer<float> buffer (4, 512);
        juce::MidiBuffer midi;

        for (int i = 0; i < count; ++i)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int sample = 0; sample < buffer.getNumSamples(); ++sample)
                    buffer.setSample (channel, sample, 0.25f * std::sin (0.05f * (float) sample));

            // Called on the test's own thread with an empty MIDI buffer; the sine has 0.25
            // amplitude and a period of about 126 samples.
            processor->processBlock (buffer, midi);
        }
    }

    // Declaration order matters: members are destroyed in reverse, so the editor goes before the
    // processor it references, and both go before the scratch folder their files live in.
    ScratchFolder scratch { "corvane-editor-test" };
    // Built from the scratch root, so it must be declared after scratch, and is undone before
    // scratch is removed.
    ScopedHome home { scratch.getRoot().getChildFile ("home") };
    std::unique_ptr<CorvaneAudioProcessor> processor;
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;
};

// Expected bounds of one top-row button at the design size and at exactly twice it.
struct TopRowCase
{
    // The id passed to getButton.
    const char* name;
    juce::Rectangle<int> at839, at1678;
};

// From the layout rule: pixel size (int) (W * w / 839) x (int) (H * h / 563), centre truncated, halves
// in integer division.
const TopRowCase topRowCases[] {
    { "onoff", { 5, 3, 30, 19 }, { 10, 6, 60, 38 } },
    { "dphase", { 38, 3, 31, 19 }, { 75, 6, 62, 38 } },
    { "wphase", { 72, 3, 31, 19 }, { 143, 6, 62, 38 } },
    { "sidechain", { 106, 3, 31, 19 }, { 211, 6, 62, 38 } },
    { "stepped", { 140, 3, 31, 19 }, { 279, 6, 62, 38 } },
    { "x2", { 174, 3, 30, 19 }, { 348, 6, 60, 38 } },
    { "ab", { 316, 3, 48, 19 }, { 632, 5, 96, 38 } },
    { "abCopy", { 365, 3, 31, 19 }, { 729, 5, 62, 38 } },
    { "menu", { 805, 3, 31, 19 }, { 1609, 6, 62, 38 } },
};
} // namespace

//==============================================================================
TEST_F (EditorTest, CreateEditorReturnsThePlugInsOwnWindow)
{
    EXPECT_TRUE (processor->hasEditor());
    // createEditor returns an owning raw pointer; holding it here deletes the editor at the end of
    // the test.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditor());
    EXPECT_NE (dynamic_cast<CorvaneAudioProcessorEditor*> (created.get()), nullptr);
    // 839 x 563 is the design frame every layout case below is measured against.
    EXPECT_EQ (created->getWidth(), 839);
    EXPECT_EQ (created->getHeight(), 563);
    processor->editorBeingDeleted (created.get());
}

// Sizes scale exactly by two at 1678 x 1126, since 1678/839 = 2, but positions come from truncated
// centres and need not double: ab's top is 3 at the small size and 5 at the large one.
TEST_F (EditorTest, TopRowFollowsTheDesignFrameAtBothSizes)
{
    auto& e = openEditor();

    for (const auto size : { juce::Point<int> (839, 563), juce::Point<int> (1678, 1126) })
    {
        e.setSize (size.x, size.y);
        // If the constrainer refused the size, every bounds check below would compare against the
        // wrong column, so the test stops here.
        ASSERT_EQ (e.getWidth(), size.x);
        // Picks the expected column; only these two sizes are tried.
        const auto large = size.x == 1678;

        for (const auto& c : topRowCases)
            EXPECT_EQ (e.getTopRow().getButton (c.name).getBounds(), large ? c.at1678 : c.at839) << c.name << " at " << size.x;

        // The oversampling type selector scales like the buttons: 55 x 19 at the design size, 110
        // x 38 at double.
        EXPECT_EQ (e.getTopRow().getOversamplingTypeSlider().getBounds(), large ? juce::Rectangle<int> (421, 6, 110, 38) : juce::Rectangle<int> (211, 3, 55, 19));
        EXPECT_EQ (e.getPresetBar().getBounds(), large ? juce::Rectangle<int> (870, 5, 660, 38) : juce::Rectangle<int> (435, 3, 330, 19));
        // The panel always fills the window, whatever its size.
        EXPECT_EQ (e.getPanel().getBounds(), juce::Rectangle<int> (0, 0, size.x, size.y));

        // Both About sides come from the width: 587 x 251 at 839.
        EXPECT_EQ (e.getAboutWindow().getBounds(), large ? juce::Rectangle<int> (252, 312, 1174, 503) : juce::Rectangle<int> (126, 156, 587, 251));
    }

    // The zero-size switches exist only for their parameters and the menu.
    EXPECT_TRUE (e.getTopRow().getButton ("mubtn").getBounds().isEmpty());
    EXPECT_TRUE (e.getTopRow().getButton ("delaypos").getBounds().isEmpty());
}

TEST_F (EditorTest, ChildrenStackWithThePanelAtTheBottomAndTheTopRowAboveTheOverlay)
{
    // The panel covers the whole window: whatever lies under it can be neither clicked nor seen.
    auto& e = openEditor();
    auto& row = e.getTopRow();
    // JUCE lists children back to front, so the panel comes first as the lowest and the zero-size
    // switches last as the highest.
    const std::vector<juce::Component*> expected {
        &e.getPanel(),
        &e.getPresetBar(),
        &e.getAboutWindow(),
        &row.getButton ("menu"),
        &row.getButton ("ab"),
        &row.getButton ("abCopy"),
        &row.getButton ("dphase"),
        &row.getButton ("wphase"),
        &row.getButton ("sidechain"),
        &row.getButton ("stepped"),
        &row.getOversamplingTypeSlider(),
        &row.getButton ("x2"),
        &row.getButton ("onoff"),
        &row.getButton ("mubtn"),
        &row.getButton ("delaypos"),
    };

    std::vector<juce::Component*> stacked;

    // The resize corner is left out of the order check because it is kept always on top; it is
    // checked on its own below.
    for (auto* child : e.getChildren())
        if (child != e.resizableCorner.get())
            stacked.push_back (child);

    EXPECT_EQ (stacked, expected);
    ASSERT_NE (e.resizableCorner, nullptr);
    EXPECT_TRUE (e.resizableCorner->isAlwaysOnTop());
}

TEST_F (EditorTest, WindowKeepsItsAspectRatioWithinTheScreensLimits)
{
    auto& e = openEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    EXPECT_TRUE (e.isResizable());
    EXPECT_NE (e.resizableCorner, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 839);
    EXPECT_EQ (constrainer->getMinimumHeight(), 563);
    // The ratio is the design frame's, about 1.490.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 839.0 / 563.0);

    // The screens' limit is never allowed below the design size, so on a screen smaller than 839 x
    // 563 the maximum equals the minimum.
    const auto maximum = WindowSizing::getMaximumWindowSize();
    EXPECT_EQ (constrainer->getMaximumWidth(), juce::jmax (839, maximum.x));
    EXPECT_EQ (constrainer->getMaximumHeight(), juce::jmax (563, maximum.y));
}

TEST_F (EditorTest, SampleRateWatchSetsTheLowPassMaximumAndTheOversamplingSwitch)
{
    struct Case
    {
        double rate;
        int lowPassMaximum;
        bool switchVisibleAndOn;
    };

    // The low-pass maximum steps from 20000 at 44.1 kHz to 22000 at 48 kHz and 24000 from 96 kHz
    // up; only above 192 kHz is the x2 switch hidden and turned off, as 192001 shows.
    const Case cases[] {
        { 44100.0, 20000, true },
        { 48000.0, 22000, true },
        { 96000.0, 24000, true },
        { 96001.0, 24000, true },
        { 192000.0, 24000, true },
        { 192001.0, 24000, false },
    };

    for (const auto& c : cases)
    {
        // x2 is set on before the editor opens, so each case can show whether the watch turns it
        // off.
        setPlain ("x2", 1.0f);
        auto& e = openEditor();
        auto& x2 = e.getTopRow().getButton ("x2");
        ASSERT_TRUE (x2.getToggleState());

        // The watch acts on changes only: start from another rate.
        processor->setRateAndBufferSizeDetails (c.rate == 96000.0 ? 48000.0 : 96000.0, 512);
        // The editor's poll is what notices the rate; for 96000 the earlier rate is 48000, for
        // every other case 96000, so each case is a real change.
        e.pollDisplays();

        processor->setRateAndBufferSizeDetails (c.rate, 512);
        e.pollDisplays();

        // The editor's rate is truncated to an int: 96001.0 gives 96001.
        EXPECT_EQ (processor->getEditorSampleRate(), (int) c.rate);
        EXPECT_EQ (processor->getLpfMaximum(), (float) c.lowPassMaximum) << c.rate;
        EXPECT_EQ (e.getPanel().getSlider ("hcut").getMaximum(), (double) c.lowPassMaximum) << c.rate;
        EXPECT_EQ (e.getPanel().getSlider ("hcut").getDoubleClickReturnValue(), (double) c.lowPassMaximum) << c.rate;
        EXPECT_EQ (x2.isVisible(), c.switchVisibleAndOn) << c.rate;
        EXPECT_EQ (x2.getToggleState(), c.switchVisibleAndOn) << c.rate;
        EXPECT_EQ (getPlain ("x2") > 0.5f, c.switchVisibleAndOn) << c.rate;
        // The type selector shows only with the switch on.
        EXPECT_EQ (e.getTopRow().getOversamplingTypeSlider().isVisible(), c.switchVisibleAndOn) << c.rate;

        // An unchanged rate does nothing more: the knob keeps a maximum set meanwhile.
        processor->setLpfMaximum (1.0f);
        // Setting the maximum to 1 by hand and polling again shows the watch leaves it alone when
        // the rate has not changed.
        e.pollDisplays();
        EXPECT_EQ (processor->getLpfMaximum(), 1.0f);

        // A new processor and editor for each case, so every case starts from x2 on and no rate
        // seen yet.
        editor.reset();
        processor = makeProcessor();
    }
}

TEST_F (EditorTest, OversamplingTypeRememberedAboveNinetySixKilohertzComesBackAtOrBelow)
{
    auto& e = openEditor();
    auto& type = e.getTopRow().getOversamplingTypeSlider();
    // Type 2 is chosen at the default rate, before the high rate is seen.
    setPlain ("oversampletype", 2.0f);

    // 96001 Hz is above 96 kHz, where the type selector is limited.
    processor->setRateAndBufferSizeDetails (96001.0, 512);
    e.pollDisplays();

    // At the high rate the type may be moved (only two are selectable there).
    type.setValue (1.0, juce::sendNotificationSync);
    // The move to type 1 at the high rate reaches the parameter.
    ASSERT_EQ (getPlain ("oversampletype"), 1.0f);

    // Exactly 96000 Hz is not above: the remembered type comes back.
    processor->setRateAndBufferSizeDetails (96000.0, 512);
    // Back at exactly 96000 Hz, the poll restores the type held from before the high rate, 2, over
    // the 1 set meanwhile.
    e.pollDisplays();
    EXPECT_EQ (type.getValue(), 2.0);
    EXPECT_EQ (getPlain ("oversampletype"), 2.0f);
}

TEST_F (EditorTest, InitialSizeComesFromTheStateThenTheSettingsFileWithinSaneBounds)
{
    const auto maximum = WindowSizing::getMaximumWindowSize();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* what;
        int settingsWidth, settingsHeight;
        juce::var stateWidth, stateHeight; // void: no section
        int expectedWidth, expectedHeight;
    };

    // A valid state size wins over the settings file (1000 x 671 over 900 x 603); a state size
    // with a zero height, a NaN width, an out-of-range value or one below the design frame falls
    // back to 839 x 563 rather than being clamped.
    const Case cases[] {
        { "a fresh machine", -99, -99, {}, {}, 839, 563 },
        { "a settings file that could not be read", 0, 0, {}, {}, 839, 563 },
        { "the default size", 1000, 671, {}, {}, 1000, 671 },
        { "a stored width without a height", -99, -99, 1000, 0, 839, 563 },
        { "a stored size over the default size", 900, 603, 1000, 671, 1000, 671 },
        { "a stored width that is no number", -99, -99, nan, 671, 839, 563 },
        { "a stored size that no screen has", -99, -99, 1.0e300, 1.0e300, 839, 563 },
        { "a stored size below the design size", -99, -99, 400, 268, 839, 563 },
    };

    for (const auto& c : cases)
    {
        // The settings file is written before the processor is built, since the processor reads it
        // when constructed.
        editor.reset();
        processor.reset();
        SettingsFile (scratch.getProcessorFolders().settingsFolder).saveWindowSize (c.settingsWidth, c.settingsHeight);
        processor = makeProcessor();

        // A void state width means no size section is appended at all.
        if (! c.stateWidth.isVoid())
        {
            setStateSection ("MODERNW", "width", c.stateWidth);
            setStateSection ("MODERNH", "height", c.stateHeight);
        }

        auto& e = openEditor();
        EXPECT_EQ (e.getWidth(), c.expectedWidth) << c.what;
        EXPECT_EQ (e.getHeight(), c.expectedHeight) << c.what;
    }

    // A size larger than this machine's screens (but a size) is brought within them.
    editor.reset();
    processor = makeProcessor();
    // 20000 x 13420 keeps about the design ratio but is a real number, so unlike 1e300 it is
    // clamped to the screens rather than discarded.
    setStateSection ("MODERNW", "width", 20000);
    setStateSection ("MODERNH", "height", 13420);
    auto& e = openEditor();
    EXPECT_LE (e.getWidth(), juce::jmax (839, maximum.x));
    EXPECT_LE (e.getHeight(), juce::jmax (563, maximum.y));
    // Only the width's lower bound is checked; the height follows from the fixed ratio.
    EXPECT_GE (e.getWidth(), 839);
}

TEST_F (EditorTest, SizeIsStoredInTheStateOnlyAfterTheGateAndReachesTheHostWithoutAnyParameter)
{
    // Counts what a host would be told: parameter changes and, separately, state changes flagged
    // as non-parameter.
    struct HostNotices : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++parameterChanges; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { stateChanges += details.nonParameterStateChanged ? 1 : 0; }

        int parameterChanges = 0, stateChanges = 0;
    } host;

    // lcut is moved off its default so that any write caused by the resize would show as a change.
    setPlain ("lcut", 250.0f);
    auto& e = openEditor();
    auto& lcut = e.getPanel().getSlider ("lcut");
    const auto lcutBefore = lcut.getValue();
    // A ValueTree copy shares the same underlying tree, so children added later by the store are
    // visible through it.
    const auto state = processor->getValueTreeState().state;
    auto& store = e.getSizeStore();
    processor->addListener (&host);

    // During the gate after opening, a resize arms no store and writes nothing.
    e.setSize (1000, 671);
    EXPECT_FALSE (store.isTimerRunning (WindowSizeStore::storeTimer)) << "within the first 2.5 s";
    EXPECT_FALSE (state.getChildWithName ("MODERNW").isValid());

    // Calling the gate timer's callback directly ends the gate without waiting for the timer.
    store.timerCallback (WindowSizeStore::gateTimer);
    EXPECT_FALSE (store.isTimerRunning (WindowSizeStore::gateTimer));

    // After the gate, a resize arms the store timer.
    e.setSize (1100, 738);
    ASSERT_TRUE (store.isTimerRunning (WindowSizeStore::storeTimer));

    const auto changesBefore = processor->getParameterChangeCount();
    // The store timer's callback writes the latest size, 1100 x 738, into the state.
    store.timerCallback (WindowSizeStore::storeTimer);
    processor->removeListener (&host);

    EXPECT_FALSE (store.isTimerRunning (WindowSizeStore::storeTimer)) << "one store, then it stops";
    EXPECT_EQ ((int) state.getChildWithName ("MODERNW").getProperty ("value"), 1100);
    EXPECT_EQ (state.getChildWithName ("MODERNW").getProperty ("id").toString(), "width");
    EXPECT_EQ ((int) state.getChildWithName ("MODERNH").getProperty ("value"), 738);
    EXPECT_EQ (state.getChildWithName ("MODERNH").getProperty ("id").toString(), "height");
    // Exactly one non-parameter change notice and no parameter notice: the size reaches the host
    // as state only.
    EXPECT_EQ (host.stateChanges, 1);
    EXPECT_EQ (host.parameterChanges, 0);
    EXPECT_DOUBLE_EQ (lcut.getValue(), lcutBefore);
    EXPECT_FLOAT_EQ (getPlain ("lcut"), (float) lcutBefore);
    EXPECT_EQ (processor->getParameterChangeCount(), changesBefore) << "a resize is no edit";

    // The next editor of this instance opens at the stored size.
    editor.reset();
    // The next editor reads its size from the state section just stored.
    EXPECT_EQ (openEditor().getWidth(), 1100);
}

//==============================================================================
TEST_F (EditorTest, AbSwitchMovesWholeStatesOnTheMessageThreadWhileTheOutputWaitsAtTheDip)
{
    // Prepared so the audio path has a rate and block size to run the dip with.
    processor->prepareToPlay (48000.0, 512);
    // Both slots hold the start-up state, with A active.
    fillBothSlots();
    auto& e = openEditor();
    auto& ab = e.getTopRow().getButton ("ab");
    ASSERT_TRUE (ab.getToggleState()) << "slot A active";

    // Opening the window dipped once and moved nothing.
    processBlocks (20);
    ASSERT_TRUE (waitForAbSwitchToSettle());
    EXPECT_TRUE (processor->isAbSlotAActive());

    // Edits made on A; slot B still holds the start-up state where both are 0.
    setPlain ("mix", 0.3f);
    setPlain ("drive", 0.8f);

    // Where the output stands while the state moves is the processor's own (its A/B tests see the dip).
    struct SwapWatch : juce::AudioProcessorValueTreeState::Listener
    {
        // Counts mix changes and latches false for good if any one of them arrives off the message
        // thread.
        void parameterChanged (const juce::String&, float) override
        {
            ++changes;
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        }

        int changes = 0;
        bool onMessageThread = true;
    } watch;

    // Listens to mix only, which is enough to see when and where the state was swapped.
    processor->getValueTreeState().addParameterListener ("mix", &watch);

    // To B: the dip runs down over the blocks, then waits at its bottom for the message thread.
    ab.setToggleState (false, juce::sendNotificationSync);
    // Ten blocks run the dip down, but the swap waits for the message thread, which has not been
    // pumped yet.
    processBlocks (10);
    EXPECT_EQ (getPlain ("mix"), 0.3f) << "nothing moved on the audio side";
    EXPECT_EQ (watch.changes, 0);

    // Pumping messages lets the message thread carry out the swap to B.
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! processor->isAbSlotAActive(); },
                            patienceMs));
    EXPECT_EQ (getPlain ("mix"), 0.0f) << "slot B holds the start-up state";
    EXPECT_EQ (getPlain ("drive"), 0.0f);
    EXPECT_EQ (watch.changes, 1);
    EXPECT_TRUE (watch.onMessageThread);
    processBlocks (10); // the swap released the dip: the gain comes back

    // Back to A: A's edits come back and B keeps what was left in it.
    setPlain ("mix", 0.6f);
    // The 0.6 edit is made while B is active, so it belongs to B.
    ab.setToggleState (true, juce::sendNotificationSync);
    processBlocks (10);
    ASSERT_TRUE (pumpUntil ([this]
                            { return processor->isAbSlotAActive(); },
                            patienceMs));
    // A's edits from before the switch come back.
    EXPECT_FLOAT_EQ (getPlain ("mix"), 0.3f);
    EXPECT_FLOAT_EQ (getPlain ("drive"), 0.8f);

    // Returning to B shows it kept the 0.6 made while it was active.
    ASSERT_TRUE (clickAbTowards (e, false));
    EXPECT_FLOAT_EQ (getPlain ("mix"), 0.6f) << "B kept the edit made while it was active";
    EXPECT_TRUE (watch.onMessageThread);

    // The watch is a local, so it must be removed before the function returns and it is destroyed.
    processor->getValueTreeState().removeParameterListener ("mix", &watch);
}

TEST_F (EditorTest, APresetChosenInTheBarKeepsEveryValueItHolds)
{
    // Values that the window's selectors used to move as the preset arrived: the step selectors set their
    // cutoffs from their tables, a range selector moved its band frequency into its decade.
    const std::pair<const char*, float> shown[] { { "range1sw", 1.0f }, { "range1", 2.0f }, { "np1", 5000.0f } };
    // What the preset file holds; the shown values below differ from these so a load that let a
    // selector move a value would be caught.
    const std::pair<const char*, float> stored[] { { "lcut", 1234.0f }, { "lcutstpslr", 5.0f }, { "hcut", 7777.0f }, { "hcutstpslr", 3.0f }, { "range1sw", 0.0f }, { "range1", 0.0f }, { "np1", 5000.0f } };

    for (const auto& [id, value] : stored)
        setPlain (id, value);

    juce::MemoryBlock preset;
    // The current state serialised is exactly what the preset file will contain.
    processor->getStateInformation (preset);
    const auto folder = scratch.getProcessorFolders().presetFolder;
    ASSERT_TRUE (folder.createDirectory());
    // Written under the processor's preset folder, where the bar looks for presets.
    ASSERT_TRUE (folder.getChildFile ("Stored.CorvanePreset").replaceWithData (preset.getData(), preset.getSize()));

    // A fresh processor, so the values checked at the end can only have come from the file.
    processor = makeProcessor();
    processor->prepareToPlay (48000.0, 512);

    // Selectors set to other positions before the window opens, as a user would have them.
    for (const auto& [id, value] : shown)
        setPlain (id, value);

    auto& bar = openEditor().getPresetBar();
    // Queued messages are delivered so the bar can scan its folder and fill its list.
    dispatchPendingMessages();
    // The single file written above is the list's only item.
    ASSERT_EQ (bar.getComboBox().getNumItems(), 1);

    ASSERT_EQ (bar.getComboBox().getSelectedId(), 1);

    // Chosen from the list, as its only item.
    bar.getMenuLook().onPopupShown();
    // The change handler is called directly for the selected item, after the popup-shown notice,
    // as happens when the item is picked from the open list.
    bar.comboBoxChanged (&bar.getComboBox());
    dispatchPendingMessages(); // all that the load sets off

    // Every stored value survives the load unchanged, including the cutoffs and the range and band
    // values.
    for (const auto& [id, value] : stored)
        EXPECT_FLOAT_EQ (getPlain (id), value) << id;
}

TEST_F (EditorTest, FrequencyKnobsDragAsSteppedModeSaysWheneverItSwitches)
{
    // A cutoff that lies between steps, so a snap onto a step would show.
    setPlain ("lcut", 1234.0f);
    auto& e = openEditor();
    auto& panel = e.getPanel();
    auto& lcut = panel.getSlider ("lcut");
    auto& hcut = panel.getSlider ("hcut");
    // In continuous mode the frequency knobs drag with sensitivity 400.
    ASSERT_EQ (lcut.getMouseDragSensitivity(), 400);

    // Switched by the host: the knobs follow, the frequencies stay.
    setPlain ("stepped", 1.0f);
    // A host change of stepped only changes the drag sensitivity to 1200 and shows the step
    // selector; the cutoff stays at 1234.
    EXPECT_EQ (lcut.getMouseDragSensitivity(), 1200);
    EXPECT_EQ (hcut.getMouseDragSensitivity(), 1200);
    EXPECT_TRUE (panel.getSlider ("lcutstpslr").isVisible());
    dispatchPendingMessages();
    EXPECT_FLOAT_EQ (getPlain ("lcut"), 1234.0f);

    setPlain ("stepped", 0.0f);
    // Turning stepped off again restores 400 and hides the step selector.
    EXPECT_EQ (lcut.getMouseDragSensitivity(), 400);
    EXPECT_EQ (hcut.getMouseDragSensitivity(), 400);
    EXPECT_FALSE (panel.getSlider ("lcutstpslr").isVisible());

    // Switched by the user's click: the cutoff moves onto its step too.
    e.getTopRow().getButton ("stepped").triggerClick();
    // A click, unlike the host change, moves the cutoff onto a step once messages are delivered:
    // 1234 becomes 1000, with step index 6.
    dispatchPendingMessages();
    EXPECT_EQ (lcut.getMouseDragSensitivity(), 1200);
    EXPECT_FLOAT_EQ (getPlain ("lcut"), 1000.0f);
    EXPECT_FLOAT_EQ (getPlain ("lcutstpslr"), 6.0f);
}

TEST_F (EditorTest, AbSwitchWhileBypassedStillSwaps)
{
    processor->prepareToPlay (48000.0, 512);
    // onoff at 0 before the slots are filled, so both slots hold the bypassed state.
    setPlain ("onoff", 0.0f);
    fillBothSlots();
    auto& e = openEditor();
    // Twenty blocks let the opening request settle while bypassed.
    processBlocks (20);
    ASSERT_TRUE (waitForAbSwitchToSettle());

    setPlain ("mix", 0.4f);
    e.getTopRow().getButton ("ab").setToggleState (false, juce::sendNotificationSync);
    processBlocks (10);

    ASSERT_TRUE (pumpUntil ([this]
                            { return ! processor->isAbSlotAActive(); },
                            patienceMs));
    // B's start-up mix arrives even while bypassed, and onoff stays 0 because B was filled with
    // it.
    EXPECT_EQ (getPlain ("mix"), 0.0f);
    EXPECT_EQ (getPlain ("onoff"), 0.0f);
}

TEST_F (EditorTest, AbSwitchWithoutAudioHappensAnyway)
{
    // No prepareToPlay and no processBlock: the switch must finish with no audio running at all.
    fillBothSlots();
    auto& e = openEditor();
    ASSERT_TRUE (waitForAbSwitchToSettle()) << "the opening's request, made without audio";

    setPlain ("mix", 0.4f);
    e.getTopRow().getButton ("ab").setToggleState (false, juce::sendNotificationSync);

    ASSERT_TRUE (pumpUntil ([this]
                            { return ! processor->isAbSlotAActive(); },
                            patienceMs));
    // The swap to B happens through the message loop alone.
    EXPECT_EQ (getPlain ("mix"), 0.0f);
}

TEST_F (EditorTest, TwoClicksWithinOneDipMoveNothing)
{
    processor->prepareToPlay (48000.0, 512);
    fillBothSlots();
    auto& e = openEditor();
    processBlocks (20);
    ASSERT_TRUE (waitForAbSwitchToSettle());

    setPlain ("mix", 0.4f);
    auto& ab = e.getTopRow().getButton ("ab");
    // Two requests before any block: towards B, then straight back towards A.
    ab.setToggleState (false, juce::sendNotificationSync);
    ab.setToggleState (true, juce::sendNotificationSync);
    processBlocks (10);
    // After the dip and its settling, nothing moved: A is active and its mix of 0.4 is kept.
    ASSERT_TRUE (waitForAbSwitchToSettle());
    // Extra blocks give any late swap the chance to show before the checks.
    processBlocks (20);

    EXPECT_TRUE (processor->isAbSlotAActive());
    EXPECT_FLOAT_EQ (getPlain ("mix"), 0.4f);

    // B still holds the start-up state.
    ASSERT_TRUE (clickAbTowards (e, false));
    EXPECT_EQ (getPlain ("mix"), 0.0f);
}

TEST_F (EditorTest, AbSwitchWithAudioOnItsOwnThread)
{
    // A 64-sample block size to match the thread's buffer below.
    processor->prepareToPlay (48000.0, 64);
    fillBothSlots();
    auto& e = openEditor();
    auto& ab = e.getTopRow().getButton ("ab");

    std::atomic<bool> running { true };
    // The audio thread runs blocks nonstop on a cleared buffer until running goes false, so the
    // message thread meets a real concurrent audio side.
    std::thread audio ([this, &running]
                       {
        juce::AudioBuffer<float> buffer (4, 64);
        juce::MidiBuffer midi;

        while (running.load())
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
        } });

    setPlain ("mix", 0.25f);

    // Six alternating clicks starting from A: clicks 0, 2, 4 go to B and 1, 3, 5 back to A.
    for (int click = 0; click < 6; ++click)
    {
        const auto toA = ! ab.getToggleState();
        ab.setToggleState (toA, juce::sendNotificationSync);
        // EXPECT rather than ASSERT, so a timeout still reaches the join below; leaving the
        // function with a joinable std::thread would call std::terminate.
        EXPECT_TRUE (pumpUntil ([this, toA]
                                { return processor->isAbSlotAActive() == toA; },
                                patienceMs))
            << "click " << click;
    }

    // The thread is stopped and joined before any check reads the processor.
    running.store (false);
    audio.join();

    // Six clicks end on A, with its edit.
    EXPECT_TRUE (processor->isAbSlotAActive());
    // The mix set before the clicks is A's, and the even count ends on A.
    EXPECT_FLOAT_EQ (getPlain ("mix"), 0.25f);
}

TEST_F (EditorTest, CopyButtonPointsFromTheActiveSlotAndCopiesIntoTheOther)
{
    fillBothSlots();
    auto& e = openEditor();
    // With A active the copy arrow points towards B.
    EXPECT_EQ (e.getTopRow().getAbCopyLook().getCopyDirection(), ABPresetButtonLAF::CopyDirection::towardsB) << "A active: copy towards B";

    setPlain ("mix", 0.7f);
    // Flipping the copy button's toggle with sync notification runs its handler, copying A's
    // current mix of 0.7 into B.
    e.getTopRow().getButton ("abCopy").setToggleState (! e.getTopRow().getButton ("abCopy").getToggleState(), juce::sendNotificationSync);

    // A's mix changes after the copy, so B's value below can only be the copied one.
    setPlain ("mix", 0.2f);
    e.getTopRow().getButton ("ab").setToggleState (false, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! processor->isAbSlotAActive(); },
                            patienceMs));
    EXPECT_FLOAT_EQ (getPlain ("mix"), 0.7f) << "B holds the copy";
    // The window's poll follows the active slot (this window is never shown, so the test ticks it).
    e.pollDisplays();
    // After the poll, with B active, the arrow points towards A.
    EXPECT_EQ (e.getTopRow().getAbCopyLook().getCopyDirection(), ABPresetButtonLAF::CopyDirection::towardsA) << "B active: copy towards A";
}

//==============================================================================
TEST_F (EditorTest, MenuEntriesAndTheirTicks)
{
    auto& e = openEditor();

    // Flattens the menu with a recursive iterator into one string: each item's text, "*" if
    // ticked, ">" if it has a submenu; e.g. a ticked MU appears as "MU*".
    const auto collect = [&e]
    {
        juce::StringArray entries;

        const auto menu = e.getMenu().create();

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            entries.add (item.text + (item.isTicked ? "*" : "") + (item.subMenu != nullptr ? ">" : ""));
        }

        return entries.joinIntoString ("|");
    };

    // The recursion lists the guide submenu's English and Deutsch right after "User Guide>"; at
    // start-up WET is ticked and MU is not.
    EXPECT_EQ (collect(), "About|User Guide>|English|Deutsch|Set Default Size|MU|Delay on =>>|WET*|DRY");

    setPlain ("mubtn", 1.0f);
    setPlain ("delaypos", 1.0f);
    // Ticks follow the parameters once pending messages are delivered: MU and DRY now, WET no
    // more.
    dispatchPendingMessages();
    EXPECT_EQ (collect(), "About|User Guide>|English|Deutsch|Set Default Size|MU*|Delay on =>>|WET|DRY*");
}

TEST_F (EditorTest, MuEntryClicksItsSwitchWhateverItsTick)
{
    auto& e = openEditor();

    for (const auto expected : { 1.0f, 0.0f })
    {
        // A fresh menu each pass, so its ticks match the current parameter values.
        const auto menu = e.getMenu().create();

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == "MU")
                it.getItem().action();

        // The entry's action runs if found, then its id goes to itemChosen as a chosen result
        // would; the first pass expects MU on and the second off, so the click toggles whatever
        // the tick.
        e.getMenu().itemChosen (EditorMenu::muItem);
        ASSERT_TRUE (pumpUntil ([this, expected]
                                { return getPlain ("mubtn") == expected; },
                                patienceMs));
    }
}

TEST_F (EditorTest, DelayEntriesSelectThePositionAndTheTickedOneChangesNothing)
{
    auto& e = openEditor();
    ASSERT_EQ (getPlain ("delaypos"), 0.0f);

    // delaypos 0 means WET is ticked, so choosing WET changes nothing.
    e.getMenu().itemChosen (EditorMenu::delayWetItem);
    dispatchPendingMessages();
    EXPECT_EQ (getPlain ("delaypos"), 0.0f) << "WET is already ticked";

    e.getMenu().itemChosen (EditorMenu::delayDryItem);
    // Choosing DRY moves delaypos to 1 through the message loop.
    ASSERT_TRUE (pumpUntil ([this]
                            { return getPlain ("delaypos") == 1.0f; },
                            patienceMs));

    // With DRY now ticked, choosing it again does nothing.
    e.getMenu().itemChosen (EditorMenu::delayDryItem);
    dispatchPendingMessages();
    EXPECT_EQ (getPlain ("delaypos"), 1.0f) << "DRY is already ticked";

    e.getMenu().itemChosen (EditorMenu::delayWetItem);
    ASSERT_TRUE (pumpUntil ([this]
                            { return getPlain ("delaypos") == 0.0f; },
                            patienceMs));

    e.getMenu().itemChosen (0); // a dismissed menu
    dispatchPendingMessages();
    EXPECT_EQ (getPlain ("delaypos"), 0.0f);
}

TEST_F (EditorTest, SetDefaultSizeRoundTripsThroughTheSettingsFile)
{
    auto& e = openEditor();
    // A non-default size that respects the ratio, so the setting stores exactly 1000 x 671.
    e.setSize (1000, 671);
    e.getMenu().itemChosen (EditorMenu::setDefaultSizeItem);

    // This instance keeps what it read; the next one starts at the stored size.
    EXPECT_EQ (processor->getSettings().getWindowWidth(), -99);
    editor.reset();
    // A new processor reads the settings file anew and sees the stored size.
    processor = makeProcessor();
    EXPECT_EQ (processor->getSettings().getWindowWidth(), 1000);
    EXPECT_EQ (processor->getSettings().getWindowHeight(), 671);

    auto& next = openEditor();
    // The new editor opens at the stored default size.
    EXPECT_EQ (next.getWidth(), 1000);
    EXPECT_EQ (next.getHeight(), 671);
}

//==============================================================================
TEST_F (EditorTest, MissingGuideOrAFolderOfItsNameGivesTheWarning)
{
    auto& e = openEditor();
    // Guides are looked for under a Documents folder inside the scratch root rather than the
    // machine's real one.
    e.getMenu().locateUserGuides (scratch.getRoot().getChildFile ("Documents"));
    // Only the English guide exists as a file.
    ASSERT_TRUE (e.getMenu().getEnglishUserGuide().create());

    juce::StringArray launched;
    // Records the arguments instead of starting a process, and reports success.
    e.getMenu().setProcessLauncher ([&launched] (const juce::StringArray& arguments)
                                    {
        launched.addArray (arguments);
        return true; });

    int warnings = 0;
    // Counts warnings and checks every option of the dialog instead of showing it.
    e.getMenu().setDialogLauncher ([&warnings] (juce::DialogWindow::LaunchOptions& options)
                                   {
        ++warnings;
        EXPECT_EQ (options.dialogTitle, "WARNING");
        EXPECT_EQ (options.dialogBackgroundColour, juce::Colour (0xff555555));
        EXPECT_TRUE (options.escapeKeyTriggersCloseButton);
        EXPECT_TRUE (options.useNativeTitleBar);
        EXPECT_TRUE (options.resizable);
        EXPECT_EQ (options.componentToCentreAround, nullptr);

        auto* label = dynamic_cast<juce::Label*> (options.content.get());
        ASSERT_NE (label, nullptr);
        // The dialog, not the menu, owns and deletes the label.
        EXPECT_TRUE (options.content.willDeleteObject()) << "the dialog owns its message";
        EXPECT_EQ (label->getText(), "File does not exist!");
        EXPECT_EQ (label->getWidth(), 300);
        EXPECT_EQ (label->getHeight(), 200);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xfff5f5f5)); });

    // Only the English guide is there: first a folder with the German one's name, then nothing at all.
    ASSERT_TRUE (e.getMenu().getGermanUserGuide().createDirectory());
    e.getMenu().itemChosen (EditorMenu::germanGuideItem);
    EXPECT_EQ (warnings, 1);

    // With the directory gone, the plain missing case gives a second warning.
    ASSERT_TRUE (e.getMenu().getGermanUserGuide().deleteRecursively());
    e.getMenu().itemChosen (EditorMenu::germanGuideItem);
    EXPECT_EQ (warnings, 2);

    EXPECT_TRUE (launched.isEmpty()) << "nothing is started for a missing guide";
}

TEST_F (EditorTest, EachInstalledGuideIsOpenedByTheDesktopWithItsPathAsTheOnlyArgument)
{
    auto& e = openEditor();
    // A folder name a shell would act on: it must reach the opener unchanged.
    const auto documents = scratch.getRoot().getChildFile ("Docs; touch pwned $(id) `x` 'q'");
    // The guides' paths are built under this folder, shell characters and all.
    e.getMenu().locateUserGuides (documents);

    juce::Array<juce::StringArray> launches;
    e.getMenu().setProcessLauncher ([&launches] (const juce::StringArray& arguments)
                                    {
        launches.add (arguments);
        return true; });
    int warnings = 0;
    // Any warning here would mean an installed guide was treated as missing.
    e.getMenu().setDialogLauncher ([&warnings] (juce::DialogWindow::LaunchOptions&)
                                   { ++warnings; });

    struct Language
    {
        int menuItem;
        const char* fileName;
        juce::File guide;
    };

    // Each guide's menu item, its file name and the path the menu resolved for it.
    const Language languages[] = {
        { EditorMenu::englishGuideItem, "Corvane User Manual.pdf", e.getMenu().getEnglishUserGuide() },
        { EditorMenu::germanGuideItem, "Corvane User Manual Deutsch.pdf", e.getMenu().getGermanUserGuide() },
    };

    for (const auto& language : languages)
    {
        SCOPED_TRACE (language.fileName);
        // The installed path is the documents folder plus a fixed subfolder path and the file
        // name.
        const auto installed = documents.getChildFile ("Vandrell/Corvane/User Guide").getChildFile (language.fileName);
        ASSERT_EQ (language.guide, installed);

#ifdef CORVANE_GUIDE_FOLDER
        // Installed as the build script installs it: the built guide copied into the documents folder.
        ASSERT_TRUE (installed.getParentDirectory().createDirectory());
        // The built guide is copied in, and its first bytes are checked as a PDF header.
        ASSERT_TRUE (juce::File (CORVANE_GUIDE_FOLDER).getChildFile (language.fileName).copyFileTo (installed));
        EXPECT_TRUE (installed.loadFileAsString().startsWith ("%PDF-"));
#else
        // Without the built guide, an empty file of that name is enough to count as installed.
        ASSERT_TRUE (installed.create());
#endif
        // Opened, never run, whatever its permission bits.
        ASSERT_TRUE (installed.setExecutePermission (true));

        launches.clear();
        e.getMenu().itemChosen (language.menuItem);

        ASSERT_EQ (launches.size(), 1);
        // One launch with xdg-open and the full path as its own argument, so no shell parses the
        // folder name.
        EXPECT_EQ (launches[0], juce::StringArray ("xdg-open", installed.getFullPathName()));
        EXPECT_TRUE (installed.getFullPathName().startsWith ("/")) << "never taken for an option";
    }

    EXPECT_EQ (warnings, 0);
    // No file named by the shell text was created in the scratch root.
    EXPECT_FALSE (scratch.getRoot().getChildFile ("pwned").exists());
}

TEST_F (EditorTest, GuidesLiveUnderTheCommonDocumentsFolder)
{
    auto& e = openEditor();
    const auto common = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
    // Both guides sit under the common documents folder in the same subfolder, differing only by
    // file name.
    EXPECT_EQ (e.getMenu().getEnglishUserGuide(), common.getChildFile ("Vandrell/Corvane/User Guide/Corvane User Manual.pdf"));
    EXPECT_EQ (e.getMenu().getGermanUserGuide(), common.getChildFile ("Vandrell/Corvane/User Guide/Corvane User Manual Deutsch.pdf"));
}

//==============================================================================
TEST_F (EditorTest, AboutOverlayHidesTheControlsUntilItIsClosed)
{
    auto& e = openEditor();
    auto& about = e.getAboutWindow();
    // An offscreen image at the design size, since the window is never put on screen.
    juce::Image canvas (juce::Image::ARGB, 839, 563, true);

    e.getMenu().itemChosen (EditorMenu::aboutItem);
    // Choosing About marks the overlay as shown at once.
    EXPECT_TRUE (about.isShown());

    {
        juce::Graphics g (canvas);
        // Painting the editor applies the overlay's state to its children, which the visibility
        // checks below rely on.
        e.paint (g);
    }

    EXPECT_TRUE (about.isVisible());
    EXPECT_FALSE (e.getPanel().isVisible());
    EXPECT_FALSE (e.getPresetBar().isVisible());
    EXPECT_FALSE (e.getTopRow().getButton ("menu").isVisible());
    EXPECT_FALSE (e.getTopRow().getButton ("ab").isVisible());

    // A click on the window closes it.
    about.closeButton.triggerClick();
    // The close click ends the overlay through the message loop, so the test waits for it.
    ASSERT_TRUE (pumpUntil ([&about]
                            { return ! about.isShown(); },
                            patienceMs));

    {
        juce::Graphics g (canvas);
        // A second paint brings the hidden controls back.
        e.paint (g);
    }

    EXPECT_FALSE (about.isVisible());
    EXPECT_TRUE (e.getPanel().isVisible());
    EXPECT_TRUE (e.getPresetBar().isVisible());
    EXPECT_TRUE (e.getTopRow().getButton ("menu").isVisible());
    EXPECT_TRUE (e.getTopRow().getButton ("ab").isVisible());
}

TEST_F (EditorTest, ClosingTheAboutOverlayBringsBackTheOversamplingControlsOnlyAsTheRateAndTheSwitchAllow)
{
    struct Case
    {
        double rate;
        bool switchOn, switchShown, typeShown;
    };

    // 48 kHz shows the switch and, only when on, the type selector; at 192001 Hz the watch turns
    // the switch off and hides it.
    const Case cases[] {
        { 48000.0, true, true, true },
        { 48000.0, false, true, false },
        { 192001.0, true, false, false }, // the watch turns the switch off and hides it
    };

    for (const auto& c : cases)
    {
        // The switch is set before the window opens, and the rate is given after, so the watch
        // sees a change.
        setPlain ("x2", c.switchOn ? 1.0f : 0.0f);
        auto& e = openEditor();
        processor->setRateAndBufferSizeDetails (c.rate, 512);
        e.pollDisplays();

        // Open and close the overlay; closing must not simply show every control it hid.
        e.showAboutWindow();
        e.getAboutWindow().closeButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&e]
                                { return ! e.getAboutWindow().isShown(); },
                                patienceMs));

        EXPECT_EQ (e.getTopRow().getButton ("x2").isVisible(), c.switchShown) << c.rate;
        EXPECT_EQ (e.getTopRow().getOversamplingTypeSlider().isVisible(), c.typeShown) << c.rate;
        // The on/off switch is shown again in every case.
        EXPECT_TRUE (e.getTopRow().getButton ("onoff").isVisible());

        editor.reset();
        // A new processor and editor for each case, so the switch and rate start fresh.
        processor = makeProcessor();
    }
}

TEST_F (EditorTest, PresetLoadedInTheBarFillsBothSlotsWithAActive)
{
    processor->prepareToPlay (48000.0, 512);
    fillBothSlots();
    auto& e = openEditor();
    // Switch to B first, so the preset load must bring A back.
    e.getTopRow().getButton ("ab").setToggleState (false, juce::sendNotificationSync);
    processBlocks (10);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! processor->isAbSlotAActive(); },
                            patienceMs));

    setPlain ("mix", 0.9f);
    // The edit on B is taken by the load as the state to put in both slots.
    e.getPresetBar().onPresetLoaded();

    EXPECT_TRUE (processor->isAbSlotAActive());
    // The A/B button follows the processor back to A.
    EXPECT_TRUE (e.getTopRow().getButton ("ab").getToggleState());
    // The loaded state carries its version value in the VERSION section.
    EXPECT_EQ (e.getPresetBar().getStateValue ("ver", "VERSION").toString(), "1.1.0");

    // B holds the loaded state too.
    ASSERT_TRUE (clickAbTowards (e, false));
    // B also holds the 0.9 state from the load.
    EXPECT_FLOAT_EQ (getPlain ("mix"), 0.9f);
}
