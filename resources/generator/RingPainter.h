#pragma once

#include <juce_graphics/juce_graphics.h>

/** LED rings: round LEDs on the knob's arc from 7 o'clock to 5 o'clock. The dark LEDs in their bezels never
    change, so the background carries them; a ring's strip carries the lit ones with their glow, slightly
    larger so they cover the dark lenses whatever the rounding of the window's scale. Frame 0 lights nothing;
    higher frames light more, the LED at the edge partly, so 80 frames step smoothly over fewer LEDs. */
class RingPainter
{
public:
    struct Look
    {
        juce::Point<float> centre;
        float innerRadius, outerRadius; // the band the LEDs sit in
        int leds;
        juce::Colour accent;
        bool fromEnd; // lights from 5 o'clock backwards: the low-pass ring, read in reverse by its user
    };

    static void paintUnlit (juce::Graphics& g, const Look& look);
    /** lit: the number of LEDs lit, fractional at the edge. */
    static void paintLit (juce::Graphics& g, const Look& look, float lit);

    static juce::Image strip (int width, int height, int frames, const Look& look);
};
