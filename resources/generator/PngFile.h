#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writes pictures as PNG files through libpng at the highest compression: as 8-bit palette files (the
    picture quantised to at most 256 colours, transparency in a tRNS chunk) or as 8-bit RGBA files. */
class PngFile
{
public:
    /** Returns false when the file cannot be written. */
    static bool writeIndexed (const juce::Image& image, const juce::File& file);
    static bool writeRgba (const juce::Image& image, const juce::File& file);
};
