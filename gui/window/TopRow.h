#pragma once

#include "core/EditorInterface.h"
#include "gui/looks/ABPresetButtonLAF.h"
#include "gui/looks/ButtonsLAF.h"
#include "gui/looks/OversamplingButtonLAF.h"
#include "gui/looks/OversamplingTypeSliderLAF.h"
#include "gui/panel/MainPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The controls along the window's top edge, but for the preset bar: the bypass, phase, side-chain and
    stepped-mode switches, the oversampling switch and its type selector, the two A/B buttons and the menu
    button, with their looks and parameter attachments. It also holds the "MU" and delay-position switches,
    which have neither look nor bounds: they exist for their parameters and the menu.

    The controls are children of the window itself (addTo), placed from the layout's top-row table. The
    oversampling switch shows its type selector while it is on; the stepped-mode switch shows the panel's
    step selectors, and the user's click that turns it on moves the cutoffs onto their steps. What the A/B
    buttons do is AbComparison's. Message thread only. */
class TopRow : private juce::Button::Listener
{
public:
    /** Attaches the switches to their parameters; the panel shows what the stepped mode changes. */
    TopRow (EditorInterface&, MainPanel&);
    ~TopRow() override;

    /** Gives the controls their looks and adds them to the window, in the order they are stacked. */
    void addTo (juce::Component& window);

    /** Places the controls in a window of the given size. */
    void layOut (int width, int height);

    /** Shows or hides the row. The oversampling switch stays hidden at rates it is not offered at, and its
        type selector shows only while it is on. */
    void setVisible (bool visible);

    /** Pixel bounds of a place in the row's table in a window of the given size; the window places its
        preset bar there too. */
    static juce::Rectangle<int> getPlace (const char* name, int width, int height);

    /** The oversampling switch is not offered above 192 kHz. */
    static bool isOversamplingOffered (int sampleRate) noexcept { return sampleRate <= 192000; }

    /** Called when the menu button is clicked. */
    std::function<void()> onMenuClicked;

    //==============================================================================
    juce::Button& getAbSwitch() noexcept { return abButton; }
    juce::Button& getAbCopyButton() noexcept { return abCopyButton; }
    ABPresetButtonLAF& getAbCopyLook() noexcept { return abCopyButtonLAF; }
    juce::Button& getOversamplingSwitch() noexcept { return x2Button; }
    juce::Slider& getOversamplingTypeSlider() noexcept { return oversampletypeSlider; }
    OversamplingTypeSliderLAF& getOversamplingTypeLook() noexcept { return oversampletypeSliderLAF; }
    juce::Button& getMuSwitch() noexcept { return mubtnButton; }
    juce::Button& getDelayPositionSwitch() noexcept { return delayposButton; }

    /** A button by its layout name ("onoff", "dphase", "wphase", "sidechain", "stepped", "x2", "ab", "abCopy",
        "menu", "mubtn", "delaypos"); for the tests and the screenshots. */
    juce::Button& getButton (const juce::String& name);

private:
    void buttonClicked (juce::Button*) override;
    void place (juce::Component& control, const char* name, int width, int height, ButtonsLAF* lookAndFeel);

    EditorInterface& audioProcessor;
    MainPanel& panel;

    ButtonsLAF menuButtonLAF, dphaseButtonLAF, wphaseButtonLAF, sidechainButtonLAF, steppedButtonLAF, onoffButtonLAF;
    OversamplingButtonLAF x2ButtonLAF;
    OversamplingTypeSliderLAF oversampletypeSliderLAF;
    ABPresetButtonLAF abButtonLAF, abCopyButtonLAF;

    juce::ToggleButton menuButton, abButton, abCopyButton, dphaseButton, wphaseButton, sidechainButton, steppedButton;
    juce::Slider oversampletypeSlider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::ToggleButton x2Button, onoffButton, mubtnButton, delayposButton;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<ButtonAttachment> dphaseAttachment, wphaseAttachment, sidechainAttachment, steppedAttachment, x2Attachment;
    std::unique_ptr<juce::SliderParameterAttachment> oversampletypeAttachment;
    std::unique_ptr<ButtonAttachment> onoffAttachment, mubtnAttachment, delayposAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopRow)
};
