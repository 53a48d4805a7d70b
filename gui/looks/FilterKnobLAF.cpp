#include "gui/looks/FilterKnobLAF.h"

namespace
{
// Knob size, font, frames, first strip, frame width and centre divisor, value box, font factor, slider area.
const FilmStripKnobLAF::Style FilterKnobLAFStyle { 85.0f, 84.0f, 11.0f, 180, &GuiImages::followerKnobStrip (GuiImages::FollowerKnobStrip::follower1), 1.0f, 2.4f, 0.45f, 0.1f, 0.94f, 0.09f, 1.0f };
} // namespace

FilterKnobLAF::FilterKnobLAF()
    : FilmStripKnobLAF (FilterKnobLAFStyle)
{
}

void FilterKnobLAF::setStripType (GuiImages::FilterKnobStrip strip) { useStripOf (GuiImages::filterKnobStrips, strip); }

juce::Label* FilterKnobLAF::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);
    valueBox = label;

    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xccff0000));
    label->setColour (juce::Label::textColourId, juce::Colour (0xccff0000));

    // Sized from the knob, not the slider: the step selectors over the knobs share this look-and-feel.
    valueFont.setHeight ((float) (knobHeight * style.boxFontHeight));
    label->setFont (valueFont);
    return label;
}

void FilterKnobLAF::finishLayoutPass() { seenHoverDrawCount = hoverDrawCount; }
