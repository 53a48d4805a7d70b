#pragma once

#include "gui/images/PictureStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the oversampling switch from its on and off pictures, stretched over the button. */
class OversamplingButtonLAF : public juce::Component
    , public juce::LookAndFeel_V4
{
public:
    OversamplingButtonLAF();

    void paint (juce::Graphics&) override {}
    void resized() override {}

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    PictureStore& pictures { *PictureStore::getInstance() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingButtonLAF)
};
