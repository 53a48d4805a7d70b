#pragma once

#include <juce_graphics/juce_graphics.h>

/** The About window's logo: an emblem (a knob's arc of LEDs around a filter curve) over the product name
    "Corvane" and the maker "Vandrell", on a transparent ground so it sits on the window's dark overlay. */
class LogoPainter
{
public:
    static constexpr int size = 512;

    static juce::Image logo();
};
