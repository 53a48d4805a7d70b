#pragma once

#include <juce_graphics/juce_graphics.h>

/** The rotary knob of the panel. Its body (shadow, skirt, rim and a cap lit from the top left) never moves,
    so the background carries it; the strips carry the pointer in the section's accent, which turns from
    7 o'clock (proportion 0) to 5 o'clock (proportion 1). The selectors draw both in their frames. */
class KnobPainter
{
public:
    static constexpr float startAngle = -0.75f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 0.75f * juce::MathConstants<float>::pi;

    /** Angle of a position, clockwise from 12 o'clock. */
    static float angleFor (float proportion) { return startAngle + proportion * (endAngle - startAngle); }

    /** The point at the given radius and angle from a centre. */
    static juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    static void paintBody (juce::Graphics& g, juce::Point<float> centre, float radius);
    static void paintPointer (juce::Graphics& g, juce::Point<float> centre, float radius, float angle, juce::Colour accent);

    /** A film strip of pointers: frames x (width x height), frame i at proportion i / (frames - 1), about
        the frame's centre with the given radius in frame pixels. */
    static juce::Image pointerStrip (int width, int height, int frames, float radius, juce::Colour accent);
};
