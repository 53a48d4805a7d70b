#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writes a picture as a one-page PDF file whose page is the picture, one point per pixel, so that the
    user guides' typesetter can place it: it embeds PDF pages, not PNG files. The pixels are kept exactly
    (8-bit RGB, deflated) and the file carries no date, so the same picture always gives the same bytes. */
class PdfPictureWriter
{
public:
    /** The PDF bytes of the picture; transparent parts are put on white. */
    static juce::MemoryBlock write (const juce::Image& picture);

private:
    static juce::MemoryBlock rgbPixels (const juce::Image& picture);
};
