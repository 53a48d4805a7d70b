#pragma once

#include <juce_graphics/juce_graphics.h>

/** The rotary knob of every film strip: drop shadow, skirt, rim, a cap lit from the top left and a pointer
    in the section's accent that turns from 7 o'clock (proportion 0) to 5 o'clock (proportion 1). */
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

    /** Draws the knob in the largest circle that fits the area with room for its shadow. */
    static void paint (juce::Graphics& g, juce::Rectangle<float> area, float proportion, juce::Colour accent);

    /** A film strip of a knob: frames x (width x height), frame i at proportion i / (frames - 1). */
    static juce::Image strip (int width, int height, int frames, juce::Colour accent);
};
