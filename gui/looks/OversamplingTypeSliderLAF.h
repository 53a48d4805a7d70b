#pragma once

#include "gui/images/PictureStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the oversampling-type selector as one of three pictures and steps it by clicks: a press and release
    advances it by one position, wrapping to 0. The slider is kept disabled so that dragging never moves it;
    the look-and-feel hears its clicks as a mouse listener of the slider (see watchClicksOn), so that every
    click counts however quickly it is released. Above 96 kHz only the first two types can be chosen. */
class OversamplingTypeSliderLAF : public juce::Component
    , public juce::LookAndFeel_V4
{
public:
    OversamplingTypeSliderLAF();
    ~OversamplingTypeSliderLAF() override;

    /** Steps this slider on each press and release of a mouse button over it. */
    void watchClicksOn (juce::Slider& slider);

    /** Limits the selectable types for a sample rate in Hz, moving a selector left on type 2 to type 1. */
    void updateForSampleRate (int sampleRate);

    void paint (juce::Graphics&) override {}
    void resized() override {}

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) override {}
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    /** The release of a press on the watched slider. */
    void mouseUp (const juce::MouseEvent&) override;

private:
    PictureStore& pictures { *PictureStore::getInstance() };
    int selectableTypes = 3;
    juce::Component::SafePointer<juce::Slider> ownerSlider; // captured at the first draw
    juce::Component::SafePointer<juce::Slider> watchedSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingTypeSliderLAF)
};
