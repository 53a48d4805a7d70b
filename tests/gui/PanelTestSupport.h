#pragma once

#include "gui/LookAndFeelTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

using LookAndFeelTestSupport::samePixels;

/** The component as it draws itself, children included, in its own size. */
inline juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}
