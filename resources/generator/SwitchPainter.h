#pragma once

#include <juce_graphics/juce_graphics.h>

/** Two-frame switch strips (frame 0 off, frame 1 on, same footprint) and the selector strips. */
class SwitchPainter
{
public:
    /** A round push button with a lamp in its middle, lit in the accent when on. */
    static juce::Image roundStrip (int size, juce::Colour accent);

    /** A rectangular key with a legend and a lamp bar; the lamp glows in the accent when on. */
    static juce::Image keyStrip (int width, int height, const juce::String& legend, juce::Colour accent);

    /** A rotary selector with the given number of positions, the pointer at position i in frame i, and a
        glyph for each position drawn around it; the glyph of the selected position lit in the accent. */
    using Glyph = std::function<void (juce::Graphics&, juce::Rectangle<float> area, int position)>;
    static juce::Image selectorStrip (int width, int height, int positions, juce::Colour accent, const Glyph& glyph);

    /** The halo drawn behind a lit peak/notch selector. */
    static juce::Image selectorHalo (int size, juce::Colour accent);

    static void paintKey (juce::Graphics& g, juce::Rectangle<float> area, bool on, const juce::String& legend, juce::Colour accent);
};
