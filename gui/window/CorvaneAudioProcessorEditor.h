#pragma once

#include "core/EditorInterface.h"
#include "gui/panel/MainPanel.h"
#include "gui/presets/PresetBar.h"
#include "gui/window/AbComparison.h"
#include "gui/window/AboutOverlay.h"
#include "gui/window/EditorMenu.h"
#include "gui/window/PresetFollowUps.h"
#include "gui/window/SampleRateWatch.h"
#include "gui/window/TopRow.h"
#include "gui/window/WindowPictures.h"
#include "gui/window/WindowPoll.h"
#include "gui/window/WindowSizeStore.h"
#include "gui/window/WindowSizing.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The plug-in's window: the main panel over the whole window, the top row of small switches, the A/B
    compare buttons, the preset bar, the menu and the About overlay. Everything is placed in an 839 x 563
    design frame and scales with the window, which keeps its aspect ratio and remembers its size.

    The window builds its parts and wires them together, lays them out, and paints its background (or the
    blurred picture behind the About overlay); the parts do the rest: WindowSizing, TopRow, AbComparison,
    PresetFollowUps, SampleRateWatch, WindowPictures and EditorMenu.

    Constructing it starts nothing: the window's one poll (the rings, the modified marker, the sample-rate
    watch and the A/B and preset follow-ups) starts with its first paint, slows down while none of them
    changes and, while the window is out of sight, only looks twice a second whether it has come back. */
class CorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
    , public juce::Timer
{
public:
    explicit CorvaneAudioProcessorEditor (EditorInterface&);
    ~CorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The delayed repaint. */
    void timerCallback() override;

    /** One tick of the window's poll: what the window follows of the processor and its preset bar. Returns
        whether any of it changed. */
    bool pollDisplays();

    /** The window has come into sight or gone out of it (as the poll finds it). */
    void setWindowSeen (bool isSeen);

    /** Shows the About overlay over a blurred picture of the window, with the controls hidden. */
    void showAboutWindow();

    //==============================================================================
    // The window's parts, for the tests and the screenshots.
    TopRow& getTopRow() noexcept { return topRow; }
    MainPanel& getPanel() noexcept { return panel; }
    PresetBar& getPresetBar() noexcept { return presetBar; }
    AboutOverlay& getAboutWindow() noexcept { return aboutWindow; }
    EditorMenu& getMenu() noexcept { return menu; }
    WindowSizeStore& getSizeStore() noexcept { return sizeStore; }
    WindowPoll& getWindowPoll() noexcept { return windowPoll; }
    WindowPictures& getPictures() noexcept { return pictures; }

private:
    void showMenu();
    void setControlsVisible (bool visible);
    void drawBackground (juce::Graphics&);

    WindowPictures pictures { *this, [this] (juce::Graphics& g)
                              { drawBackground (g); } };

    static constexpr int delayedRepaintMs = 200;

    EditorInterface& audioProcessor;
    PresetBar presetBar;
    WindowSizeStore sizeStore { *this, presetBar, processor };
    WindowSizing sizing { *this, audioProcessor, sizeStore };
    juce::Image blurredSnapshot;
    const juce::Colour overlayColour { 0xff232323 };
    AboutOverlay aboutWindow;
    MainPanel panel;
    TopRow topRow { audioProcessor, panel };
    AbComparison abComparison { audioProcessor, *this, topRow };
    PresetFollowUps presetFollowUps { audioProcessor, *this, presetBar, abComparison, aboutWindow.versionText };
    SampleRateWatch sampleRateWatch { audioProcessor, topRow, panel };
    EditorMenu menu { topRow.getMuSwitch(), topRow.getDelayPositionSwitch() };
    bool everSeen = false;
    WindowPoll windowPoll { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessorEditor)
};
