#pragma once

#include <juce_graphics/juce_graphics.h>

/** The About window's logo: an emblem (a knob's arc of LEDs around a filter curve) over the product name
    "Corvane" and the maker "Vandrell", on a transparent ground so it sits on the window's dark overlay.
    The About window draws it larger than its own height, next to its text: everything stays inside the
    middle 85 % of the height and off the right tenth. */
class LogoPainter
{
public:
    static constexpr int size = 512;

    static juce::Image logo();
};
