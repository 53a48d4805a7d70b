#pragma once

#include "common/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Helpers for the look-and-feel tests: render a component as the framework paints it, draw what it should
    show, compare pixels, and count repaints. */
namespace LookAndFeelTestSupport
{
/** The component (and its visible children) painted into a transparent image of its size. */
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** A picture stretched into an area of a transparent image: what a look-and-feel should draw. */
inline juce::Image drawn (const juce::Image& picture, juce::Rectangle<float> area, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
    return image;
}

/** Frame i of a strip of n frames that tile it exactly. */
inline juce::Image frameOf (const juce::Image& strip, int n, int i)
{
    const auto h = strip.getHeight() / n;
    return strip.getClippedImage ({ 0, i * h, strip.getWidth(), h });
}

/** Delivers the messages posted so far, such as a slider's asynchronous change notifications. */
inline void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

/** Counts the repaints of a visible component (installed as its cached image, which every repaint invalidates).
    Remove it before rendering: a component with a cached image paints that instead. */
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c)
        : component (c)
    {
        component.setVisible (true);
        component.setCachedComponentImage (counter = new Counter());
        counter->count = 0; // installing it repaints
    }

    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    int count() const { return counter->count; }

private:
    struct Counter : juce::CachedComponentImage
    {
        int count = 0;
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++count, false; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++count, false; }
        void releaseResources() override {}
    };

    juce::Component& component;
    Counter* counter;
};
} // namespace LookAndFeelTestSupport
