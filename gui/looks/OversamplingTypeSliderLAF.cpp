/*
 * Steps and draws the oversampling-type selector: drawRotarySlider records the slider it first
 * draws and disables it, watchClicksOn makes this a mouse listener of a slider so that mouseUp
 * advances the value, and updateForSampleRate sets how many types mouseUp cycles through.
 */
#include "gui/looks/OversamplingTypeSliderLAF.h"

OversamplingTypeSliderLAF::OversamplingTypeSliderLAF() = default;

void OversamplingTypeSliderLAF::updateForSampleRate (int sampleRate)
{
    // Rates up to 96000 Hz give back all three types without moving the selector.
    if (sampleRate <= 96000)
    {
        selectableTypes = 3;
        return;
    }

    selectableTypes = 2;

    if (ownerSlider != nullptr && ownerSlider->getValue() == 2.0)
    {
        ownerSlider->setValue (1.0, juce::sendNotification);
        ownerSlider->repaint();
    }
}

OversamplingTypeSliderLAF::~OversamplingTypeSliderLAF()
{
    if (watchedSlider != nullptr)
        watchedSlider->removeMouseListener (this);
}

void OversamplingTypeSliderLAF::watchClicksOn (juce::Slider& slider)
{
    // Detaches from any slider watched before, so releases over it no longer step anything.
    if (watchedSlider != nullptr)
        watchedSlider->removeMouseListener (this);

    watchedSlider = &slider;
    slider.addMouseListener (this, false);
}

void OversamplingTypeSliderLAF::mouseUp (const juce::MouseEvent& event)
{
    // The slider gets a release only after a press on it, wherever the pointer has gone since.
    auto* slider = watchedSlider.getComponent();

    if (slider == nullptr || event.eventComponent != slider)
        return;

    // Example: with two selectable types, value 1 gives next 2, which wraps to 0.
    auto next = (int) slider->getValue() + 1;

    if (next >= selectableTypes)
        next = 0;

    slider->setValue (next, juce::sendNotification);
}

void OversamplingTypeSliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float, juce::Slider& slider)
{
    if (ownerSlider == nullptr)
        ownerSlider = &slider;

    slider.setEnabled (false);

    const auto type = (int) slider.getValue();

    // Values outside 0..2 draw nothing.
    if (juce::isPositiveAndBelow (type, 3))
        pictures.drawFrame (g, GuiImages::oversamplingTypeImages[type], 1, 0, slider.getLocalBounds().toFloat(), slider.getLocalBounds());
}
