#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws an image stretched into an area, as Graphics::drawImage does, from a copy scaled once in the
    display's own pixels and kept until the image, the area or the pixel scale changes. Redrawing the same
    frame, as everything under a repainted neighbour is, then costs a copy instead of a resampling.

    The copy holds the picture as a drawing into the whole component makes it, and is placed with a
    whole-pixel offset. A direct drawing clipped to part of the component, or at another offset, rounds
    its sample positions a little differently, by one step of a colour channel at a few pixels; the copy
    looks the same whatever part of the window is repainted. */
class ScaledImageCache
{
public:
    ScaledImageCache() = default;

    /** Draws the image into an area of a component whose own bounds are given (its local bounds). */
    void draw (juce::Graphics&, const juce::Image&, juce::Rectangle<float> area, juce::Rectangle<int> componentBounds);

    /** Lets go of the copy. */
    void clear();

private:
    juce::Image source, scaled;
    juce::Rectangle<float> sourceArea;
    juce::Rectangle<int> sourceBounds;
    float pixelScale = 0.0f;
    juce::Point<int> origin; // of the copy, in the display's pixels

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledImageCache)
};
