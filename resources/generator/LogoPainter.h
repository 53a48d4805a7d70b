#pragma once

#include <juce_graphics/juce_graphics.h>

/** The About window's logo: an emblem (a knurled knob inside an arc of LEDs in the five section accents)
    over the product name "Corvane" and the maker "Vandrell", on a transparent ground so it sits on the
    window's dark overlay. The About window draws it larger than its own height (its top and bottom 7 % fall
    outside), next to its text: everything stays within the middle 68 % of the height, so it keeps a margin
    inside the window, and off the right tenth. */
class LogoPainter
{
public:
    static constexpr int size = 512;

    static juce::Image logo();
};
