#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws a picture at several times its size and averages it down, so every edge is smoothly antialiased
    whatever the renderer does with small shapes. The paint function draws in the picture's own pixels. */
class Supersampler
{
public:
    using Paint = std::function<void (juce::Graphics&)>;
    using PaintFrame = std::function<void (juce::Graphics&, int frame)>;

    static constexpr int factor = 4;

    static juce::Image render (int width, int height, const Paint& paint);

    /** A film strip: frames of frameWidth x frameHeight stacked from the top, frame 0 first. */
    static juce::Image strip (int frameWidth, int frameHeight, int frames, const PaintFrame& paint);
};
