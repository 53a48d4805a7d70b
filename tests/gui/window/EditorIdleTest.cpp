// What the open window draws while nothing changes, counted as paints of the editor on the virtual screen,
// with the editor's own native window inside a host's window as a plug-in's is.
#include "common/MessagePump.h"
#include "common/ScopedHome.h"
#include "core/ScratchFolder.h"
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

        // Opening paints everything once and the look-and-feels finish their first layout; on a slow
        // build (the thread sanitiser's) that takes longer than the usual three seconds.
        pumpMessages (3000);
        waitUntilQuiet();
    }

    /** Delivers messages until three thirds of a second in a row pass without a paint, then clears the
        count. One quiet third is not enough on a loaded machine running the sanitised build: a message
        thread starved for that long paints nothing either, and its late paint then lands in the count. */
    void waitUntilQuiet()
    {
        for (int slice = 0, quietSlices = 0; slice < 100 && quietSlices < 3; ++slice)
        {
            editor.paints = 0;
            pumpMessages (300);
            quietSlices = editor.paints == 0 ? quietSlices + 1 : 0;
        }

        editor.paints = 0;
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

TEST_F (EditorIdle, ShownWindowPaintsNothingForASecondAndAMovingRingRepaints)
{
    ASSERT_TRUE (windowManagerAtomsCreated);
    pumpMessages (1000);
    EXPECT_EQ (editor.paints, 0);

    // The poll has slowed down meanwhile: the first tick after the change finds it, and the ring is drawn.
    ASSERT_TRUE (editor.getWindowPoll().isIdling());
    const auto ticks = editor.getWindowPoll().getTickCount();
    const auto frame = editor.getPanel().getRing (0).getFrameIndex();
    playLoud();
    ASSERT_TRUE (pumpUntil ([this, frame]
                            { return editor.getPanel().getRing (0).getFrameIndex() != frame; }));
    EXPECT_EQ (editor.getWindowPoll().getTickCount() - ticks, 1);
    EXPECT_TRUE (pumpUntil ([this]
                            { return editor.paints > 0; }));

    // Once the ring stands still, so does the window.
    pumpMessages (200);
    editor.paints = 0;
    pumpMessages (1000);
    EXPECT_EQ (editor.paints, 0);
}

TEST_F (EditorIdle, HiddenWindowPaintsNothingEvenWithAMovingRingAndCatchesUpWhenShown)
{
    // The host hides its own window; the editor's window inside it stays mapped and visible to the
    // framework.
    hostWindow.setVisible (false);
    waitUntilQuiet();
    ASSERT_TRUE (editor.isShowing());

    pumpMessages (1000);
    EXPECT_EQ (editor.paints, 0);

    playLoud();
    pumpMessages (1000);
    EXPECT_EQ (editor.paints, 0);

    // The hidden window looks for its return twice a second.
    hostWindow.setVisible (true);
    EXPECT_TRUE (pumpUntil ([this]
                            { return editor.paints > 0; }));
}

TEST_F (EditorIdle, AnIdleShownWindowRunsItsPollAndNoOtherTimer)
{
    EXPECT_TRUE (editor.getWindowPoll().isPolling());
    EXPECT_TRUE (editor.getWindowPoll().isWindowSeen());
    EXPECT_EQ (countRunningTimers (editor), 0);

    // The size store's one-shots have run out once the window has been open for a while.
    pumpMessages (WindowSizeStore::gateMilliseconds);
    EXPECT_FALSE (editor.getSizeStore().isTimerRunning (WindowSizeStore::gateTimer));
    EXPECT_FALSE (editor.getSizeStore().isTimerRunning (WindowSizeStore::storeTimer));
}

TEST_F (EditorIdle, AHiddenWindowsPollStopsAndResumesWhenShownWithWhatChangedMeanwhile)
{
    auto& marker = editor.getPresetBar();
    pumpMessages (1200); // the quiet second after opening
    ASSERT_NE (marker.getModifiedFlag(), 1);

    hostWindow.setVisible (false);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! editor.getWindowPoll().isWindowSeen(); }));
    EXPECT_FALSE (editor.getWindowPoll().isPolling());

    // An edit and a moving ring while hidden: neither is read nor drawn.
    const auto frameBefore = editor.getPanel().getRing (0).getFrameIndex();
    auto* mix = processor.getValueTreeState().getParameter ("mix");
    mix->setValueNotifyingHost (mix->getValue() > 0.5f ? 0.2f : 0.8f);
    playLoud();
    pumpMessages (600);
    EXPECT_EQ (editor.getPanel().getRing (0).getFrameIndex(), frameBefore);
    EXPECT_NE (marker.getModifiedFlag(), 1);

    hostWindow.setVisible (true);
    ASSERT_TRUE (pumpUntil ([this]
                            { return editor.getWindowPoll().isPolling() && editor.getWindowPoll().isWindowSeen(); }));
    EXPECT_TRUE (pumpUntil ([this, frameBefore]
                            { return editor.getPanel().getRing (0).getFrameIndex() != frameBefore; }));
    EXPECT_TRUE (pumpUntil ([&marker]
                            { return marker.getModifiedFlag() == 1; }));
}

//==============================================================================
// The poll's pace: full rate while what it shows moves, slow once nothing has for a while, and out of sight
// only a look twice a second. Counted in ticks of the poll and questions to the window system.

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
                                      { return processor.isAbSlotAActive() != slotA; }));
          } },
        { "a new sample rate", [this]
          { processor.prepareToPlay (96000.0, 512); } },
    };

    for (const auto& [change, makeChange] : changes)
    {
        SCOPED_TRACE (change);
        ASSERT_TRUE (pumpUntil ([&poll]
                                { return poll.isIdling(); },
                                5000));
        EXPECT_TRUE (poll.isPolling());

        // Idle, it ticks at its slow pace.
        const auto idleTicks = poll.getTickCount();
        pumpMessages (1000);
        EXPECT_LE (poll.getTickCount() - idleTicks, 1000 / WindowPoll::idlePeriodMs + 1);
        ASSERT_TRUE (poll.isIdling());

        makeChange();
        const auto ticksAtChange = poll.getTickCount();
        ASSERT_TRUE (pumpUntil ([&poll]
                                { return ! poll.isIdling(); }));
        EXPECT_LE (poll.getTickCount() - ticksAtChange, 1);
        EXPECT_TRUE (poll.isPolling());
    }
}

TEST_F (EditorIdle, RingsMovedStepByStepKeepThePollAtFullRateAndFollowEachStep)
{
    auto& poll = editor.getWindowPoll();
    auto& driveRing = editor.getPanel().getRing (4);
    auto* drive = processor.getValueTreeState().getParameter ("drive");
    drive->setValueNotifyingHost (0.1f);
    ASSERT_TRUE (pumpUntil ([&poll]
                            { return poll.isIdling(); },
                            5000));
    auto frame = driveRing.getFrameIndex();

    // A step every fifth of the idle time: the poll never gets to slow down, and each step is drawn.
    for (int step = 0; step < 20; ++step)
    {
        drive->setValueNotifyingHost (0.2f + 0.03f * (float) step);
        pumpMessages (WindowPoll::idleAfterMs / 5);

        EXPECT_FALSE (poll.isIdling()) << "step " << step;
        EXPECT_GT (driveRing.getFrameIndex(), frame) << "step " << step;
        frame = driveRing.getFrameIndex();
    }
}

TEST_F (EditorIdle, TheWindowSystemIsNotAskedOnEveryTick)
{
    auto& poll = editor.getWindowPoll();
    auto* drive = processor.getValueTreeState().getParameter ("drive");

    // At full rate: the ring keeps moving.
    auto ticks = poll.getTickCount();
    auto questions = ScreenVisibility::getQuestionCount();

    for (int step = 0; step < 30; ++step)
    {
        drive->setValueNotifyingHost ((step % 2) == 0 ? 0.3f : 0.7f);
        pumpMessages (50);
    }

    ticks = poll.getTickCount() - ticks;
    questions = ScreenVisibility::getQuestionCount() - questions;
    ASSERT_GE (ticks, 10);
    EXPECT_LE (questions, ticks / 4 + 1) << ticks << " ticks";

    // Slowed down: every other tick at most.
    ASSERT_TRUE (pumpUntil ([&poll]
                            { return poll.isIdling(); },
                            5000));
    ticks = poll.getTickCount();
    questions = ScreenVisibility::getQuestionCount();
    pumpMessages (2000);
    ticks = poll.getTickCount() - ticks;
    questions = ScreenVisibility::getQuestionCount() - questions;
    ASSERT_GE (ticks, 2);
    EXPECT_LE (questions, ticks / 2 + 1) << ticks << " ticks";
}

TEST_F (EditorIdle, AHiddenWindowsTimersTickAtMostTwiceASecond)
{
    auto& poll = editor.getWindowPoll();
    hostWindow.setVisible (false);
    ASSERT_TRUE (pumpUntil ([&poll]
                            { return ! poll.isWindowSeen(); }));

    // A moving follower and the time of a few looks: the poll only looks, and nothing else of the window runs.
    const auto ticks = poll.getTickCount();
    const auto questions = ScreenVisibility::getQuestionCount();
    playLoud();
    pumpMessages (2000);

    EXPECT_LE (poll.getTickCount() - ticks, 2000 / WindowPoll::hiddenCheckPeriodMs + 1);
    EXPECT_LE (ScreenVisibility::getQuestionCount() - questions, poll.getTickCount() - ticks);
    EXPECT_FALSE (poll.isWindowSeen());
    EXPECT_EQ (countRunningTimers (editor), 0);
    EXPECT_FALSE (editor.getSizeStore().isTimerRunning (WindowSizeStore::gateTimer));
    EXPECT_FALSE (editor.getSizeStore().isTimerRunning (WindowSizeStore::storeTimer));
}

//==============================================================================
// With the pointer: inside a screen of its own, so that no other test's window lies under it.

namespace
{
const char* const pointerScreenVariable = "CORVANE_EDITOR_IDLE_POINTER_SCREEN";

class EditorIdleInside : public EditorIdle
{
protected:
    void SetUp() override
    {
        if (! OwnScreen::isInside (pointerScreenVariable))
            GTEST_SKIP() << "uses the pointer only inside its own screen";

        ASSERT_TRUE (pointer.isAvailable());
    }

    void TearDown() override
    {
        if (OwnScreen::isInside (pointerScreenVariable))
            pointer.moveTo ({ editor.getWidth() + 100, editor.getHeight() + 100 });
    }

    juce::Point<int> onScreen (juce::Component& component, juce::Point<int> position)
    {
        return component.localPointToGlobal (position);
    }

    PointerInput pointer;
};
} // namespace

TEST_F (EditorIdleInside, ThePointerPressedOnTheWindowWakesThePollAtOnce)
{
    auto& poll = editor.getWindowPoll();
    const auto countBefore = processor.getParameterChangeCount();

    ASSERT_TRUE (pumpUntil ([&poll]
                            { return poll.isIdling(); },
                            5000));

    // On the panel's background, where no control sits.
    const auto ticks = poll.getTickCount();
    pointer.moveTo (onScreen (editor, { 4, editor.getHeight() / 2 }));
    pointer.press();
    const auto woken = pumpUntil ([&poll]
                                  { return ! poll.isIdling(); });
    pointer.release();
    pumpUntil ([]
               { return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); });

    EXPECT_TRUE (woken);
    EXPECT_EQ (poll.getTickCount(), ticks) << "woken by the press itself, not by a tick finding a change";
    EXPECT_EQ (processor.getParameterChangeCount(), countBefore);
}

TEST_F (EditorIdleInside, AKnobUnderThePointerWhenTheWindowIsHiddenLeavesNoTimerRunning)
{
    auto& knob = editor.getPanel().getSlider ("drive");
    pointer.moveTo (onScreen (knob, knob.getLocalBounds().getCentre()));
    ASSERT_TRUE (pumpUntil ([this]
                            { return countRunningTimers (editor) > 0; }))
        << "the knob's value box shows while the pointer is over it";

    hostWindow.setVisible (false);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! editor.getWindowPoll().isWindowSeen(); }));
    EXPECT_TRUE (pumpUntil ([this]
                            { return countRunningTimers (editor) == 0; }));
}

TEST (EditorIdleWithThePointer, PassesInAScreenOfItsOwn)
{
    if (OwnScreen::isInside (pointerScreenVariable))
        GTEST_SKIP() << "already inside";

    juce::String output;
    EXPECT_TRUE (OwnScreen::run (pointerScreenVariable, "1", "EditorIdleInside.*", 2, output)) << output;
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
        pumpMessages (50);

        EXPECT_EQ (countRunningTimers (editor), 0);
        EXPECT_FALSE (editor.getWindowPoll().isPolling());
        EXPECT_FALSE (editor.getSizeStore().isTimerRunning (WindowSizeStore::gateTimer));
        EXPECT_FALSE (editor.getPresetBar().isTimerRunning());
    }
}
