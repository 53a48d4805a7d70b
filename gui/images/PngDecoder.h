#pragma once

#include "gui/images/GuiImages.h"

#include <juce_graphics/juce_graphics.h>

#include <png.h>

/** Decodes one of the editor's PNG files in two steps, so that its pixels land in memory allocated by the
    thread that will own and free them: createImage makes an image of the file's size and format, then
    decode fills it, on any thread. The result is the framework's own decode of the file, pixel for pixel:
    premultiplied ARGB where the file has alpha or a transparent colour, RGB where it has neither.

    Why not the framework's decoder on the decoding threads: it allocates the pixels on the thread that
    decodes. In a host that has freed a large block, the allocator then puts them in that thread's own heap
    instead of mapping them, and a freed decode at the top of such a heap stays resident for good. */
class PngDecoder
{
public:
    explicit PngDecoder (const GuiImages::EmbeddedPng&);
    ~PngDecoder();

    /** An image of the file's size and format, its pixels not decoded yet; invalid when the file's header
        cannot be read. Call it once, on the thread that is to own the pixels. */
    juce::Image createImage();

    /** Decodes the file into the image createImage made, which nothing else may touch meanwhile. Any thread,
        once. False when the file cannot be decoded: the image's pixels are then undefined. */
    bool decode();

private:
    png_image file {};
    bool headerRead = false;
    juce::Image image; // kept, so that its pixels live while this can still decode into them
    juce::uint8* pixels = nullptr;
    int lineStride = 0;

    JUCE_DECLARE_NON_COPYABLE (PngDecoder)
};
