#pragma once

#include "core/EditorInterface.h"
#include "gui/images/PictureStore.h"
#include "gui/looks/ABPresetButtonLAF.h"
#include "gui/looks/ButtonsLAF.h"
#include "gui/looks/OversamplingButtonLAF.h"
#include "gui/looks/OversamplingTypeSliderLAF.h"
#include "gui/panel/MainPanel.h"
#include "gui/presets/PresetBar.h"
#include "gui/window/AboutOverlay.h"
#include "gui/window/EditorMenu.h"
#include "gui/window/WindowPoll.h"
#include "gui/window/WindowSizeStore.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The plug-in's window: the main panel over the whole window, the top row of small switches, the A/B
    compare buttons, the preset bar, the menu and the About overlay. Everything is placed in an 839 x 563
    design frame and scales with the window, which keeps its aspect ratio and remembers its size.

    Constructing it starts nothing: the window's one poll (the rings, the modified marker, the sample-rate
    watch and the A/B and preset follow-ups) starts with its first paint and, while the window is out of
    sight, only looks twice a second whether it has come back. */
class CorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
    , public juce::Button::Listener
    , public juce::Timer
{
public:
    explicit CorvaneAudioProcessorEditor (EditorInterface&);
    ~CorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    /** The delayed repaint. */
    void timerCallback() override;

    /** One tick of the window's poll: what the window follows of the processor and its preset bar. */
    void pollDisplays();

    /** The window has come into sight or gone out of it (as the poll finds it). */
    void setWindowSeen (bool isSeen);

    /** Takes or gives up the window's hold on its decoded pictures: while the window cannot be seen
        they are not needed, and the store frees them a while later. A paint takes the hold again. */
    void setPicturesInUse (bool inUse);
    bool arePicturesInUse() const noexcept { return pictureLease != nullptr; }

    void showAboutWindow();
    void setControlsVisible (bool visible);
    void storeVersion();
    void requestDelayedRepaint();
    void applyInitialSize();
    void updateResizeLimits();

    //==============================================================================
    EditorMenu& getMenu() noexcept { return menu; }

    //==============================================================================
    /** The largest pixel size the window may take, from the displays' user areas. */
    static juce::Point<int> getMaximumWindowSize();

    /** A size read from a file as a pixel count within [minimum, maximum]; a value that is no number or
        lies beyond any screen gives the design size. */
    static int toSanePixelSize (double value, int designSize, int minimum, int maximum);

    // For the tests and the screenshots: the top-row controls by their layout name ("onoff", "dphase",
    // "wphase", "sidechain", "stepped", "x2", "ab", "abCopy", "menu", "mubtn", "delaypos").
    juce::Button& getTopRowButton (const juce::String& name);
    juce::Slider& getOversamplingTypeSlider() noexcept { return oversampletypeSlider; }
    MainPanel& getPanel() noexcept { return panel; }
    PresetBar& getPresetBar() noexcept { return presetBar; }
    AboutOverlay& getAboutWindow() noexcept { return aboutWindow; }
    ABPresetButtonLAF& getAbCopyButtonLookAndFeel() noexcept { return abCopyButtonLAF; }

    WindowSizeStore& getSizeStore() noexcept { return sizeStore; }
    WindowPoll& getWindowPoll() noexcept { return windowPoll; }

    static constexpr int delayedRepaintMs = 200;

private:
    void placeTopRowControl (juce::Component& control, const char* name, ButtonsLAF* lookAndFeel);
    void drawBackground (juce::Graphics&);
    void preparePictures (juce::Graphics&);
    void watchSampleRate();
    void takeLoadedPresetIntoBothAbSlots();
    void followPresetBar();
    void followActiveAbSlot();

    const float baseWidth = 839.0f, baseHeight = 563.0f;

    PictureStore& pictures { *PictureStore::getInstance() };
    std::unique_ptr<PictureStore::Lease> pictureLease; // while the window can be seen
    float preparedScale = 0.0f; // display scale and bounds the pictures were last gathered for
    juce::Rectangle<int> preparedBounds;

    PresetBar presetBar;
    int lastParameterChangeCount = 0;
    WindowSizeStore sizeStore { *this, presetBar, processor };
    juce::Image blurredSnapshot;
    const juce::Colour overlayColour { 0xff232323 };
    AboutOverlay aboutWindow;
    float rememberedOversamplingType = -1.0f;

    ButtonsLAF menuButtonLAF, dphaseButtonLAF, wphaseButtonLAF, sidechainButtonLAF, steppedButtonLAF, onoffButtonLAF;
    OversamplingButtonLAF x2ButtonLAF;
    OversamplingTypeSliderLAF oversampletypeSliderLAF;

    juce::ToggleButton x2Button;
    juce::Slider oversampletypeSlider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::ToggleButton menuButton, dphaseButton, wphaseButton, sidechainButton, steppedButton;
    ABPresetButtonLAF abButtonLAF, abCopyButtonLAF;
    juce::ToggleButton abButton, abCopyButton, onoffButton;

    juce::ToggleButton delayposButton;

    EditorInterface& audioProcessor;
    MainPanel panel;
    juce::ToggleButton mubtnButton;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<ButtonAttachment> dphaseAttachment, wphaseAttachment, sidechainAttachment, steppedAttachment, x2Attachment;
    std::unique_ptr<juce::SliderParameterAttachment> oversampletypeAttachment;
    std::unique_ptr<ButtonAttachment> onoffAttachment, mubtnAttachment, delayposAttachment;

    EditorMenu menu { mubtnButton, delayposButton };
    bool everSeen = false;
    WindowPoll windowPoll { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessorEditor)
};
