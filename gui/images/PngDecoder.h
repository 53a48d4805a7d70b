#pragma once

#include "gui/images/GuiImages.h"

#include <juce_graphics/juce_graphics.h>

#include <png.h>

/** Decodes one of the editor's PNG files row by row, from the top, into pixels that the thread which is to
    own and free them allocated. The rows come out as the framework's own decoder gives them, byte for byte:
    premultiplied ARGB where the file has alpha or a transparent colour, RGB where it has neither.

    The constructor reads the header on the thread that will own the pixels (and that deletes the decoder);
    the rows can then be decoded on any thread, one thread at a time. Rows that are not wanted are decoded
    into a single scratch row and dropped, so a frame of a tall strip costs a frame's memory, not the strip's.

    Why not the framework's decoder on the decoding threads: it allocates the pixels on the thread that
    decodes. In a host that has freed a large block, the allocator then puts them in that thread's own heap
    instead of mapping them, and a freed decode at the top of such a heap stays resident for good. Interlaced
    files are not read (none of the editor's pictures is): their rows cannot be had one after another. */
class PngDecoder
{
public:
    explicit PngDecoder (const GuiImages::EmbeddedPng&);
    ~PngDecoder();

    /** Whether the header was read: the size and format are then known. */
    bool isValid() const noexcept { return format != juce::Image::UnknownFormat; }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    juce::Image::PixelFormat getFormat() const noexcept { return format; }

    /** The row the next read or skip decodes. */
    int getNextRow() const noexcept { return nextRow; }

    /** Decodes the next `numRows` rows into lines of pixels of the decoder's format, `lineStride` bytes
        apart, that nothing else touches meanwhile. False when the file is damaged or has fewer rows left:
        nothing more is then decoded. */
    bool readRows (juce::uint8* firstLine, int lineStride, int numRows);

    /** Decodes the rows up to `row` and drops them. False as readRows. */
    bool skipToRow (int row);

    /** The whole picture in an image allocated on this thread, decoded on this thread; an empty image when
        the file cannot be decoded. */
    static juce::Image decodeWhole (const GuiImages::EmbeddedPng&);

private:
    bool decodeRows (juce::uint8* firstLine, int lineStride, int numRows) noexcept;

    struct Source
    {
        const juce::uint8* data;
        size_t size, position;
    };

    Source source;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0, height = 0;
    juce::Image::PixelFormat format = juce::Image::UnknownFormat;
    juce::HeapBlock<juce::uint8> row; // one row as libpng gives it: 8-bit RGBA
    int nextRow = 0;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (PngDecoder)
};
