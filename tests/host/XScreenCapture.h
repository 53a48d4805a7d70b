#pragma once

#include "XlibConnection.h"

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

/** Reads pixels back from the virtual screen. Xlib is reached at run time like the framework reaches it: the
    plug-in's view is a native child window, so its pixels can only be read from the X server. */
class XScreenCapture
{
public:
    /** The screen's pixels in an area, or an invalid image where the screen cannot be read. */
    juce::Image capture (juce::Rectangle<int> area) const
    {
        const auto display = static_cast<Display*> (xlib.getDisplay());

        if (display == nullptr || getImage == nullptr || defaultRootWindow == nullptr)
            return {};

        auto* ximage = getImage (display, defaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);

        if (ximage == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = ximage->f.get_pixel (ximage, x, y);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & ximage->red_mask) >> 16), (juce::uint8) ((pixel & ximage->green_mask) >> 8), (juce::uint8) (pixel & ximage->blue_mask)));
            }
        }

        ximage->f.destroy_image (ximage);
        return image;
    }

    /** How many pixels differ between two captures of the same size. */
    static int countDifferentPixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight();

        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return count;
    }

private:
    const XlibConnection xlib;
    XImage* (*const getImage) (Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = xlib.lookUp<decltype (getImage)> ("XGetImage");
    Window (*const defaultRootWindow) (Display*) = xlib.lookUp<decltype (defaultRootWindow)> ("XDefaultRootWindow");
};
