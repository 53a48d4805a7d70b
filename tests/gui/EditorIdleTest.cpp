// What the open window draws while nothing changes, counted as paints of the editor on the virtual screen,
// with the editor's own native window inside a host's window as a plug-in's is.
#include "common/MessagePump.h"
#include "common/ScopedHome.h"
#include "core/ScratchFolder.h"
#include "gui/CorvaneAudioProcessorEditor.h"
#include "host/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <cmath>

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
} // namespace

TEST_F (EditorIdle, ShownWindowPaintsNothingForASecondAndAMovingRingRepaints)
{
    ASSERT_TRUE (windowManagerAtomsCreated);
    pumpMessages (1000);
    EXPECT_EQ (editor.paints, 0);

    playLoud();
    pumpMessages (200);
    EXPECT_GT (editor.paints, 0);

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

    hostWindow.setVisible (true);
    pumpMessages (300);
    EXPECT_GT (editor.paints, 0);
}
