#pragma once

#include <juce_graphics/juce_graphics.h>

/** LED rings: discrete segments on the knob's arc, from 7 o'clock to 5 o'clock. Frame 0 has every segment
    dark; higher frames light more of them, the segment at the edge partly, so 80 frames step smoothly over
    fewer segments. */
class RingPainter
{
public:
    struct Look
    {
        juce::Colour accent;
        juce::Point<float> centre; // in frame pixels
        float innerRadius, outerRadius;
        int segments;
        bool fromEnd; // lights from 5 o'clock backwards: the low-pass ring, read in reverse by its user
    };

    static juce::Image strip (int width, int height, int frames, const Look& look);
};
