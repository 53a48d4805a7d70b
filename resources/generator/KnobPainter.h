#pragma once

#include <juce_graphics/juce_graphics.h>

/** The rotary knob of the panel. Its body (shadow, skirt, rim and a machined cap lit from the top left) never
    moves, so the background carries it; the strips carry the pointer in the section's accent, which turns from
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

    /** How the skirt around the cap is finished: smooth on the small knobs, knurled (fine ridges that catch
        the light) on the big ones. */
    enum class Skirt
    {
        smooth,
        knurled
    };

    static void paintBody (juce::Graphics& g, juce::Point<float> centre, float radius, Skirt skirt);

    /** The cap alone: spun aluminium, anodised dark, with fine concentric brushing, a bevel and the specular
        streaks that a spun finish throws towards the light. */
    static void paintCap (juce::Graphics& g, juce::Point<float> centre, float radius);

    /** What marks a knob's position. */
    enum class Pointer
    {
        line, // an accent line from near the centre over the rim
        dotted // a shorter line ending in a lit dot near the rim
    };

    static void paintPointer (juce::Graphics& g, juce::Point<float> centre, float radius, float angle, juce::Colour accent, Pointer pointer = Pointer::line);

    /** A film strip of pointers: frames x (width x height), frame i at proportion i / (frames - 1), about
        the frame's centre with the given radius in frame pixels. */
    static juce::Image pointerStrip (int width, int height, int frames, float radius, juce::Colour accent, Pointer pointer);
};
