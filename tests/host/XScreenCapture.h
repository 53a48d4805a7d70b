#pragma once

#include "XlibConnection.h"
#include "common/MessagePump.h"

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

    /** Delivers messages until a window shows a picture in the area and its pixels have stayed the same
        for the steady time: opening and resizing paint in stages (the first paint decodes the pictures,
        the remaining frames follow in slices). Only where no other test's window can lie over the area. */
    bool waitUntilPainted (juce::Rectangle<int> area, int steadyMilliseconds = 1000) const
    {
        // A sanitised build on a loaded machine takes minutes to decode and scale the pictures.
        constexpr int paintTimeoutMilliseconds = 20 * 60 * 1000;

        return pumpUntil ([&]
                          { return showsMoreThanOneColour (capture (area)); },
                          paintTimeoutMilliseconds)
               && pumpUntilSteady ([&]
                                   { return pixelsOf (capture (area)); },
                                   steadyMilliseconds,
                                   paintTimeoutMilliseconds);
    }

    /** Whether a window drew anything there: a window not yet painted shows one flat colour. */
    static bool showsMoreThanOneColour (const juce::Image& image)
    {
        if (! image.isValid())
            return false;

        const auto corner = image.getPixelAt (0, 0);

        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                if (image.getPixelAt (x, y) != corner)
                    return true;

        return false;
    }

    /** The image's pixels as bytes, to compare captures with. */
    static juce::MemoryBlock pixelsOf (const juce::Image& image)
    {
        juce::MemoryBlock bytes;

        if (! image.isValid())
            return bytes;

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < data.height; ++y)
            bytes.append (data.getLinePointer (y), (size_t) (data.width * data.pixelStride));

        return bytes;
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
