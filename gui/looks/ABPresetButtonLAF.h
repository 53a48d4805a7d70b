#pragma once

#include "gui/images/PictureStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the editor's two A/B compare buttons. Mode 0 (and 1) is the wide A/B switch, which shows its on
    picture while slot A is active; mode 2 is the narrow copy button, which shows its off picture except for one
    100 ms flash after triggerFlash. The variant chooses the copy direction: 0 towards B, 1 towards A. */
class ABPresetButtonLAF : public juce::Component
    , public juce::LookAndFeel_V4
    , public juce::Timer
{
public:
    ABPresetButtonLAF() = default;

    void setVariant (int newVariant);
    void setMode (int newMode);

    /** Chooses the picture pair of the current mode and variant; other combinations keep the current pictures. */
    void setImageSet();

    /** The next draw in mode 2 starts a flash. */
    void triggerFlash();

    void paint (juce::Graphics&) override {}
    void resized() override {}

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Ends the flash. */
    void timerCallback() override;

    int variant = 0;
    int mode = 0;

    static constexpr int flashPeriodMs = 100;

private:
    const GuiImages::EmbeddedPng* onImage = nullptr;
    const GuiImages::EmbeddedPng* offImage = nullptr;
    PictureStore& pictures { *PictureStore::getInstance() };
    int flashRequest = 0;
    int flashOn = 0;
    juce::Component::SafePointer<juce::ToggleButton> ownerButton; // the button a flash started on

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABPresetButtonLAF)
};
