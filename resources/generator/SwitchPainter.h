#pragma once

#include <juce_graphics/juce_graphics.h>

/** Two-frame switch strips (frame 0 off, frame 1 on, the same footprint in both) and the selector strips
    of the panel, whose legends the background prints around them. */
class SwitchPainter
{
public:
    /** A round push button with a lamp in its middle that glows in the accent when on. */
    static juce::Image roundStrip (int size, juce::Colour accent);

    /** What a key shows: a legend, or one of the icons. */
    enum class Icon
    {
        none,
        power,
        menu
    };

    /** A rectangular key with a legend; when on, the legend and a lamp line glow in the accent. */
    static juce::Image keyStrip (int width, int frameHeight, const juce::String& legend, Icon icon, juce::Colour accent);
    static void paintKey (juce::Graphics& g, juce::Rectangle<float> area, bool on, const juce::String& legend, Icon icon, juce::Colour accent);

    /** A legend centred in an area, its capitals the given height unless it must shrink to fit; a glow colour
        that is not transparent draws a soft halo around it. */
    static void paintLegend (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& legend, juce::Colour colour, float cap, juce::Colour glow, float narrowest = 0.8f);

    /** The case of a key or button: drop shadow, body shaded from top to bottom, dark outline and, when
        raised, a highlight along its top edge. Returns the body's area. */
    static juce::Rectangle<float> paintCase (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom, bool raised);

    /** A two-way segmented switch, the left word lit in frame 0 and the right one in frame 1. */
    static juce::Image segmentStrip (int width, int frameHeight, const juce::String& left, const juce::String& right, juce::Colour accent);

    /** The three-way selectors: a front-panel toggle whose lever is thrown towards legend i in frame i. */
    static juce::Image toggleStrip (int width, int frameHeight);

    /** A rotary selector whose pointer points at angles[i] in frame i (knob body included). */
    static juce::Image rotaryStrip (int width, int frameHeight, const std::vector<float>& angles, float radius, juce::Colour accent);
    static void paintPointerKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float angle, juce::Colour accent);

    /** The halo behind a lit notch/peak selector. */
    static juce::Image selectorHalo (int size, juce::Colour accent);
};
