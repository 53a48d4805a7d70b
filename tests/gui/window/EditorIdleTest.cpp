// What the open window draws while nothing changes, counted as paints of the editor on the virtual screen,
// with the editor's own native window inside a host's window as a plug-in's is.
#include "common/ScopedHome.h"
#include "core/ScratchFolder.h"
#include "gui/PatientWaits.h"
#include "gui/images/PictureStore.h"
#include "gui/window/CorvaneAudioProcessorEditor.h"
#include "gui/window/ScreenVisibility.h"
#include "host/OwnScreen.h"
#include "host/PointerInput.h"
#include "host/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace
{
// Before the framework opens its display.
const bool windowManagerAtomsCreated = createWindowManagerAtoms();

class CountingEditor : public CorvaneAudioProcessorEditor
{
public:
    using CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        CorvaneAudioProcessorEditor::paint (g);
    }

    int paints = 0;
};

class EditorIdle : public ::testing::Test
{
protected:
    EditorIdle()
    {
        processor.prepareToPlay (48000.0, 512);

        // Follower 1 moves the high-pass ring with the input level.
        for (auto [id, value] : { std::pair { "envsw", 0.0f }, { "env1onoff", 1.0f }, { "lconoff", 1.0f }, { "amount", 1.0f }, { "attack", 1900.0f }, { "lcut", 100.0f } })
        {
            auto* parameter = processor.getValueTreeState().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        // The pointer stays off the window: a knob under it would keep its hover timer running.
        juce::Desktop::setMousePosition ({ editor.getWidth() + 100, editor.getHeight() + 100 });

        hostWindow.setBounds (0, 0, editor.getWidth(), editor.getHeight());
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        editor.addToDesktop (0, hostWindow.getWindowHandle());
        editor.setVisible (true);
    }

    void SetUp() override { waitUntilSettled(); }

    /** Opening paints the window once, and the preset bar's quiet second from the window's first sight runs
        out; the poll reads what that changed at its next tick and slows down once its ticks have found
        nothing to change for a while. The paint count starts afresh. */
    void waitUntilSettled()
    {
        auto& poll = editor.getWindowPoll();
        ASSERT_TRUE (pumpUntil ([this]
                                { return editor.paints > 0 && editor.getWindowPoll().isWindowSeen() && ! editor.getPresetBar().isTimerRunning(); },
                                patientMs));
        const auto ticks = poll.getTickCount();
        ASSERT_TRUE (pumpUntil ([&poll, ticks]
                                { return poll.getTickCount() > ticks && poll.isIdling(); },
                                patientMs));
        flushPaints();
    }

    /** Paints now what waits to be painted, and starts the paint count afresh. */
    void flushPaints()
    {
        if (auto* peer = editor.getPeer())
            peer->performAnyPendingRepaintsNow();

        editor.paints = 0;
    }

    /** Delivers messages over the poll's next ticks: a span of time measured by the code, which a starved
        message thread stretches with it. */
    bool pumpTicks (int numTicks)
    {
        const auto end = editor.getWindowPoll().getTickCount() + numTicks;
        return pumpUntil ([this, end]
                          { return editor.getWindowPoll().getTickCount() >= end; },
                          patientMs);
    }

    ~EditorIdle() override
    {
        editor.removeFromDesktop();
        hostWindow.removeFromDesktop();
    }

    /** Loud input for a while: the follower lifts the high-pass display. */
    void playLoud()
    {
        const auto before = processor.getHpfDisplayPosition();
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < 40; ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, 0.9f * std::sin (0.05f * (float) (block * 512 + i)));

            processor.processBlock (buffer, midi);
        }

        ASSERT_GT (processor.getHpfDisplayPosition(), before + 0.05f);
    }

    ScratchFolder scratch { "corvane-editor-idle" };
    ScopedHome home { scratch.getRoot().getChildFile ("home") };
    CorvaneAudioProcessor processor { scratch.getProcessorFolders() };
    CountingEditor editor { processor };
    juce::Component hostWindow;
};

/** The components and look-and-feels inside a component (look-and-feels are shared). */
void collectParts (juce::Component& component, std::set<juce::Component*>& parts)
{
    parts.insert (&component);

    if (auto* look = dynamic_cast<juce::Component*> (&component.getLookAndFeel()))
        parts.insert (look);

    for (auto* child : component.getChildren())
        collectParts (*child, parts);
}

/** The running timers of a component's parts; a part with several timers counts once for each running one
    of its first few. */
int countRunningTimers (juce::Component& component)
{
    std::set<juce::Component*> parts;
    collectParts (component, parts);
    int count = 0;

    for (auto* part : parts)
    {
        if (auto* timer = dynamic_cast<juce::Timer*> (part); timer != nullptr && timer->isTimerRunning())
            ++count;

        if (auto* timers = dynamic_cast<juce::MultiTimer*> (part))
            for (int id = 0; id < 16; ++id)
                count += timers->isTimerRunning (id) ? 1 : 0;
    }

    return count;
}
} // namespace

TEST_F (EditorIdle, AnIdleShownWindowRunsItsPollAndNoOtherTimer)
{
    EXPECT_TRUE (editor.getWindowPoll().isPolling());
    EXPECT_TRUE (editor.getWindowPoll().isWindowSeen());
    EXPECT_TRUE (pumpUntil ([this]
                            { return countRunningTimers (editor) == 0; },
                            patientMs));

    // The size store's one-shots run out once the window has been open for a while.
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! editor.getSizeStore().isTimerRunning (WindowSizeStore::gateTimer)
                                     && ! editor.getSizeStore().isTimerRunning (WindowSizeStore::storeTimer); },
                            patientMs));
}

TEST_F (EditorIdle, AHiddenWindowsPollStopsAndResumesWhenShownWithWhatChangedMeanwhile)
{
    auto& marker = editor.getPresetBar();
    ASSERT_TRUE (pumpUntil ([&marker]
                            { return ! marker.isTimerRunning(); },
                            patientMs))
        << "the quiet second after opening";
    ASSERT_NE (marker.getModifiedFlag(), 1);

    hostWindow.setVisible (false);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! editor.getWindowPoll().isWindowSeen(); },
                            patientMs));
    EXPECT_FALSE (editor.getWindowPoll().isPolling());

    // An edit and a moving ring while hidden: neither is read nor drawn over a few looks for the window.
    const auto frameBefore = editor.getPanel().getRing (0).getFrameIndex();
    auto* mix = processor.getValueTreeState().getParameter ("mix");
    mix->setValueNotifyingHost (mix->getValue() > 0.5f ? 0.2f : 0.8f);
    playLoud();
    ASSERT_TRUE (pumpTicks (2));
    EXPECT_EQ (editor.getPanel().getRing (0).getFrameIndex(), frameBefore);
    EXPECT_NE (marker.getModifiedFlag(), 1);

    hostWindow.setVisible (true);
    ASSERT_TRUE (pumpUntil ([this]
                            { return editor.getWindowPoll().isPolling() && editor.getWindowPoll().isWindowSeen(); },
                            patientMs));
    EXPECT_TRUE (pumpUntil ([this, frameBefore]
                            { return editor.getPanel().getRing (0).getFrameIndex() != frameBefore; },
                            patientMs));
    EXPECT_TRUE (pumpUntil ([&marker]
                            { return marker.getModifiedFlag() == 1; },
                            patientMs));
}

//==============================================================================
// The poll's pace: full rate while what it shows moves, slow once nothing has for a while, and out of sight
// only a look twice a second. Counted in ticks of the poll, run by the test one by one, and in questions to
// the window system; what they cost in time is the benchmark's to measure.

/** The ticks at full rate that make up the time after which a poll whose ticks change nothing slows down. */
constexpr int quietTicksBeforeIdling = WindowPoll::idleAfterMs / WindowPoll::periodMs;

TEST_F (EditorIdle, AnIdleWindowsPollSlowsDownAndComesBackWithinOneTickOfAnyChange)
{
    auto& poll = editor.getWindowPoll();
    auto* drive = processor.getValueTreeState().getParameter ("drive");
    const auto slotA = processor.isAbSlotAActive();

    const std::pair<const char*, std::function<void()>> changes[] {
        { "a moving follower", [this]
          { playLoud(); } },
        { "a parameter set by the host", [drive]
          { drive->setValueNotifyingHost (drive->getValue() > 0.5f ? 0.1f : 0.9f); } },
        { "the other A/B slot made active",
          [this, slotA]
          {
              processor.requestAbSwitch (! slotA);
              ASSERT_TRUE (pumpUntil ([this, slotA]
                                      { return processor.isAbSlotAActive() != slotA; },
                                      patientMs));
          } },
        { "a new sample rate", [this]
          { processor.prepareToPlay (96000.0, 512); } },
    };

    for (const auto& [change, makeChange] : changes)
    {
        SCOPED_TRACE (change);
        ASSERT_TRUE (pumpUntil ([&poll]
                                { return poll.isIdling(); },
                                patientMs));
        EXPECT_TRUE (poll.isPolling());

        // Idle, it ticks at its slow pace, and ticks that find nothing keep it there.
        for (int tick = 0; tick < 4; ++tick)
            poll.runTick();

        ASSERT_TRUE (poll.isIdling());
        EXPECT_EQ (poll.getPeriodMs(), WindowPoll::idlePeriodMs);

        // A change the message loop has to bring about may already have been found by the poll's own tick.
        makeChange();
        const auto foundByTheNextTick = poll.isIdling();
        poll.runTick();
        EXPECT_FALSE (poll.isIdling()) << "the first tick after the change finds it";
        EXPECT_EQ (poll.getPeriodMs(), WindowPoll::periodMs);

        // It slows down again once its ticks have found nothing for the idle time, and not before.
        int quietTicks = 0;

        for (; ! poll.isIdling() && quietTicks < 100 * quietTicksBeforeIdling; ++quietTicks)
            poll.runTick();

        EXPECT_TRUE (poll.isIdling());

        if (foundByTheNextTick)
            EXPECT_GE (quietTicks, quietTicksBeforeIdling);
    }
}

TEST_F (EditorIdle, RingsMovedStepByStepKeepThePollAtFullRateAndFollowEachStep)
{
    auto& poll = editor.getWindowPoll();
    auto& driveRing = editor.getPanel().getRing (4);
    auto* drive = processor.getValueTreeState().getParameter ("drive");
    drive->setValueNotifyingHost (0.1f);
    poll.runTick();
    ASSERT_TRUE (pumpUntil ([&poll]
                            { return poll.isIdling(); },
                            patientMs));
    auto frame = driveRing.getFrameIndex();

    // A step every fifth of the idle time: the poll never gets to slow down, and each step is drawn.
    for (int step = 0; step < 20; ++step)
    {
        drive->setValueNotifyingHost (0.2f + 0.03f * (float) step);

        for (int tick = 0; tick < quietTicksBeforeIdling / 5; ++tick)
            poll.runTick();

        EXPECT_FALSE (poll.isIdling()) << "step " << step;
        EXPECT_GT (driveRing.getFrameIndex(), frame) << "step " << step;
        frame = driveRing.getFrameIndex();
    }
}

TEST_F (EditorIdle, TheWindowSystemIsNotAskedOnEveryTick)
{
    // An answer lasts for several ticks at full rate, and for more than one at the slow pace.
    static_assert ((int) ScreenVisibility::answerLifetimeMs >= 4 * WindowPoll::periodMs);
    static_assert ((int) ScreenVisibility::answerLifetimeMs > WindowPoll::idlePeriodMs);

    auto& poll = editor.getWindowPoll();
    auto* drive = processor.getValueTreeState().getParameter ("drive");

    // At full rate: the ring keeps moving.
    auto ticks = poll.getTickCount();
    auto questions = ScreenVisibility::getQuestionCount();

    for (int step = 0; step < 30; ++step)
    {
        drive->setValueNotifyingHost ((step % 2) == 0 ? 0.3f : 0.7f);
        poll.runTick();
    }

    ticks = poll.getTickCount() - ticks;
    questions = ScreenVisibility::getQuestionCount() - questions;
    ASSERT_FALSE (poll.isIdling());
    EXPECT_LE (questions, ticks / 4 + 1) << ticks << " ticks";

    // Slowed down: every other tick at most.
    ASSERT_TRUE (pumpUntil ([&poll]
                            { return poll.isIdling(); },
                            patientMs));
    ticks = poll.getTickCount();
    questions = ScreenVisibility::getQuestionCount();

    for (int tick = 0; tick < 8; ++tick)
        poll.runTick();

    ticks = poll.getTickCount() - ticks;
    questions = ScreenVisibility::getQuestionCount() - questions;
    ASSERT_TRUE (poll.isIdling());
    EXPECT_LE (questions, ticks / 2 + 1) << ticks << " ticks";
}

TEST_F (EditorIdle, AHiddenWindowsTimersTickAtMostTwiceASecond)
{
    auto& poll = editor.getWindowPoll();
    hostWindow.setVisible (false);
    ASSERT_TRUE (pumpUntil ([&poll]
                            { return ! poll.isWindowSeen(); },
                            patientMs));
    EXPECT_EQ (poll.getPeriodMs(), WindowPoll::hiddenCheckPeriodMs);

    // A moving follower and a few looks: the poll only looks, and nothing else of the window runs.
    const auto ticks = poll.getTickCount();
    const auto questions = ScreenVisibility::getQuestionCount();
    playLoud();
    ASSERT_TRUE (pumpTicks (4));

    EXPECT_LE (ScreenVisibility::getQuestionCount() - questions, poll.getTickCount() - ticks);
    EXPECT_FALSE (poll.isWindowSeen());
    EXPECT_EQ (poll.getPeriodMs(), WindowPoll::hiddenCheckPeriodMs);
    EXPECT_TRUE (pumpUntil ([this]
                            { return countRunningTimers (editor) == 0
                                     && ! editor.getSizeStore().isTimerRunning (WindowSizeStore::gateTimer)
                                     && ! editor.getSizeStore().isTimerRunning (WindowSizeStore::storeTimer); },
                            patientMs));
}

//==============================================================================
// Inside a screen of its own: no other test's window lies under the pointer, nor is mapped over the window
// and taken away again, which makes the window paint what it uncovers.

namespace
{
const char* const ownScreenVariable = "CORVANE_EDITOR_IDLE_OWN_SCREEN";

class EditorIdleInside : public EditorIdle
{
protected:
    void SetUp() override
    {
        if (! OwnScreen::isInside (ownScreenVariable))
            GTEST_SKIP() << "runs only inside its own screen";

        ASSERT_TRUE (pointer.isAvailable());
        EditorIdle::SetUp();

        // The frames the picture store makes after the first paint take turns with the window's messages:
        // a count of paints starts once they are all made, and nothing is still on its way.
        ASSERT_TRUE (pumpUntil ([]
                                { return ! PictureStore::getInstance()->hasUnscaledFrames(); },
                                framesMadeMs));
        ASSERT_TRUE (pumpUntil ([this]
                                { return editor.getWindowPoll().isIdling(); },
                                patientMs));
        flushPaints();
    }

    void TearDown() override
    {
        if (OwnScreen::isInside (ownScreenVariable))
            pointer.moveTo ({ editor.getWidth() + 100, editor.getHeight() + 100 });
    }

    juce::Point<int> onScreen (juce::Component& component, juce::Point<int> position)
    {
        return component.localPointToGlobal (position);
    }

    PointerInput pointer;
};

/** Counts the pointer's moves over the window and its presses, and notes whether the poll was still idling
    as a press reached the window: it hears the press after the poll, which listened first. */
class PressWatcher : private juce::MouseListener
{
public:
    PressWatcher (juce::Component& windowToWatch, const WindowPoll& pollToCheck)
        : window (windowToWatch)
        , poll (pollToCheck)
    {
        window.addMouseListener (this, true);
    }

    ~PressWatcher() override { window.removeMouseListener (this); }

    int moves = 0, presses = 0;
    bool idlingAtAPress = false;

private:
    void mouseEnter (const juce::MouseEvent&) override { ++moves; }
    void mouseMove (const juce::MouseEvent&) override { ++moves; }

    void mouseDown (const juce::MouseEvent&) override
    {
        ++presses;
        idlingAtAPress = idlingAtAPress || poll.isIdling();
    }

    juce::Component& window;
    const WindowPoll& poll;
};
} // namespace

TEST_F (EditorIdleInside, ShownWindowPaintsNothingForASecondAndAMovingRingRepaints)
{
    ASSERT_TRUE (windowManagerAtomsCreated);
    auto& poll = editor.getWindowPoll();
    ASSERT_TRUE (pumpTicks (1000 / WindowPoll::idlePeriodMs));
    EXPECT_EQ (editor.paints, 0);

    // The poll has slowed down meanwhile: the first tick after the change finds it, and the ring is drawn.
    ASSERT_TRUE (poll.isIdling());
    const auto frame = editor.getPanel().getRing (0).getFrameIndex();
    playLoud();
    poll.runTick();
    EXPECT_NE (editor.getPanel().getRing (0).getFrameIndex(), frame);
    EXPECT_TRUE (pumpUntil ([this]
                            { return editor.paints > 0; },
                            patientMs));

    // Once the ring stands still, so does the window. The first paint after a few idle seconds may bring
    // one more of the whole window (the framework makes its dropped back buffer anew and sets the window's
    // bounds again): the poll slowing down again shows that paint has had its time.
    ASSERT_TRUE (pumpUntil ([&poll]
                            { return poll.isIdling(); },
                            patientMs));
    flushPaints();
    ASSERT_TRUE (pumpTicks (1000 / WindowPoll::idlePeriodMs));
    EXPECT_EQ (editor.paints, 0);
}

TEST_F (EditorIdleInside, HiddenWindowPaintsNothingEvenWithAMovingRingAndCatchesUpWhenShown)
{
    // The host hides its own window; the editor's window inside it stays mapped and visible to the
    // framework. Once the poll has found it hidden, nothing is to be painted.
    hostWindow.setVisible (false);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! editor.getWindowPoll().isWindowSeen(); },
                            patientMs));
    ASSERT_TRUE (editor.isShowing());
    flushPaints();

    // A second's worth of looks for the window, before the ring moves and after.
    const auto looksPerSecond = 1000 / WindowPoll::hiddenCheckPeriodMs;
    ASSERT_TRUE (pumpTicks (looksPerSecond));
    EXPECT_EQ (editor.paints, 0);

    playLoud();
    ASSERT_TRUE (pumpTicks (looksPerSecond));
    EXPECT_EQ (editor.paints, 0);

    // The hidden window looks for its return twice a second.
    hostWindow.setVisible (true);
    EXPECT_TRUE (pumpUntil ([this]
                            { return editor.paints > 0; },
                            patientMs));
}

TEST_F (EditorIdleInside, ThePointerPressedOnTheWindowWakesThePollAtOnce)
{
    auto& poll = editor.getWindowPoll();
    const auto countBefore = processor.getParameterChangeCount();
    PressWatcher watcher { editor, poll };

    // On the panel's background, where no control sits; whatever the pointer coming in sets off is over.
    pointer.moveTo (onScreen (editor, { 4, editor.getHeight() / 2 }));
    ASSERT_TRUE (pumpUntil ([&]
                            { return watcher.moves > 0 && poll.isIdling(); },
                            patientMs));
    pointer.press();
    const auto pressed = pumpUntil ([&watcher]
                                    { return watcher.presses > 0; },
                                    patientMs);
    pointer.release();
    pumpUntil ([]
               { return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); },
               patientMs);

    ASSERT_TRUE (pressed);
    EXPECT_FALSE (watcher.idlingAtAPress) << "woken by the press itself, not by a tick finding a change";
    EXPECT_FALSE (poll.isIdling());
    EXPECT_EQ (processor.getParameterChangeCount(), countBefore);
}

TEST_F (EditorIdleInside, AKnobUnderThePointerWhenTheWindowIsHiddenLeavesNoTimerRunning)
{
    auto& knob = editor.getPanel().getSlider ("drive");
    pointer.moveTo (onScreen (knob, knob.getLocalBounds().getCentre()));
    ASSERT_TRUE (pumpUntil ([this]
                            { return countRunningTimers (editor) > 0; },
                            patientMs))
        << "the knob's value box shows while the pointer is over it";

    hostWindow.setVisible (false);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! editor.getWindowPoll().isWindowSeen(); },
                            patientMs));
    EXPECT_TRUE (pumpUntil ([this]
                            { return countRunningTimers (editor) == 0; },
                            patientMs));
}

TEST (EditorIdleAlone, PassesInAScreenOfItsOwn)
{
    if (OwnScreen::isInside (ownScreenVariable))
        GTEST_SKIP() << "already inside";

    juce::String output;
    EXPECT_TRUE (OwnScreen::run (ownScreenVariable, "1", "EditorIdleInside.*", 4, output)) << output;
}

TEST (EditorNeverShown, RunsNoTimer)
{
    ScratchFolder scratch { "corvane-editor-never-shown" };
    ScopedHome home { scratch.getRoot().getChildFile ("home") };
    CorvaneAudioProcessor processor { scratch.getProcessorFolders() };

    // A host asks for the view several times to learn whether there is one, and never shows it.
    for (int i = 0; i < 4; ++i)
    {
        CorvaneAudioProcessorEditor editor (processor);
        ASSERT_TRUE (pumpUntilDrained());

        EXPECT_EQ (countRunningTimers (editor), 0);
        EXPECT_FALSE (editor.getWindowPoll().isPolling());
        EXPECT_FALSE (editor.getSizeStore().isTimerRunning (WindowSizeStore::gateTimer));
        EXPECT_FALSE (editor.getPresetBar().isTimerRunning());
    }
}
