/*
 * Saves a JUCE image as a PNG through libpng, either quantised to a palette or as full RGBA. Both
 * paths first flatten the image to unpremultiplied RGBA words, then pass Writer a byte buffer, a
 * row stride, a colour type, filters and a chunk callback. Writer owns the file handle and the
 * libpng structures for one write and frees them when it goes out of scope.
 */
#include "PngFile.h"
#include "PaletteQuantiser.h"

#include <cstdio>
#include <png.h>

namespace
{
/** Unpremultiplied RGBA words (r | g << 8 | b << 16 | a << 24), row by row. */
std::vector<uint32_t> rgbaPixels (const juce::Image& image)
{
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    std::vector<uint32_t> pixels;
    pixels.reserve ((size_t) image.getWidth() * (size_t) image.getHeight());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // A packed word holds r in its lowest byte: r 0x10, g 0x20, b 0x30 and a 0xff give
            // 0xff302010.
            const auto c = bitmap.getPixelColour (x, y);
            pixels.push_back ((uint32_t) c.getRed() | (uint32_t) c.getGreen() << 8 | (uint32_t) c.getBlue() << 16
                              | (uint32_t) c.getAlpha() << 24);
        }
    return pixels;
}

class Writer
{
public:
    explicit Writer (const juce::File& file)
        : out (std::fopen (file.getFullPathName().toRawUTF8(), "wb"))
    {
        // If the file cannot be opened no libpng structures are made, so write returns false.
        if (out != nullptr)
        {
            png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            info = png != nullptr ? png_create_info_struct (png) : nullptr;
        }
    }

    ~Writer()
    {
        if (png != nullptr)
            png_destroy_write_struct (&png, info != nullptr ? &info : nullptr);
        if (out != nullptr)
            std::fclose (out);
    }

    /** Writes rows of rowBytes bytes each; returns false on any libpng error. */
    bool write (int width, int height, int colourType, int filters, const std::function<void (png_structp, png_infop)>& setChunks, const uint8_t* data, size_t rowBytes)
    {
        if (info == nullptr)
            return false;
        // libpng reports errors by jumping back here; setjmp then returns non-zero, and the
        // destructor still frees the structures and closes the file.
        if (setjmp (png_jmpbuf (png)))
            return false;

        png_init_io (png, out);
        png_set_compression_level (png, 9);
        png_set_compression_mem_level (png, 9);
        png_set_filter (png, 0, filters);
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The caller's chunks, such as the palette, must be set after the header and before
        // png_write_info writes them out.
        setChunks (png, info);
        png_write_info (png, info);
        for (int y = 0; y < height; ++y)
            png_write_row (png, data + (size_t) y * rowBytes);
        png_write_end (png, info);
        return true;
    }

private:
    std::FILE* out = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
};
} // namespace

bool PngFile::writeIndexed (const juce::Image& image, const juce::File& file)
{
    const PaletteQuantiser quantiser (rgbaPixels (image));
    auto& palette = quantiser.getPalette();

    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (auto& c : palette)
        colours.push_back ({ c.r, c.g, c.b });
    // Only the first getNumTranslucent palette entries get an alpha, and PNG treats entries past
    // the end of tRNS as opaque, so the quantiser's translucent colours must come first in its
    // palette.
    for (int i = 0; i < quantiser.getNumTranslucent(); ++i)
        alphas.push_back (palette[(size_t) i].a);

    Writer writer (file);
    // One index byte per pixel, so each row is width bytes long.
    return writer.write (
        image.getWidth(),
        image.getHeight(),
        PNG_COLOR_TYPE_PALETTE,
        PNG_FILTER_NONE, // palette indices are no numbers: differences between them only add noise
        [&] (png_structp png, png_infop info)
        {
            png_set_PLTE (png, info, colours.data(), (int) colours.size());
            if (! alphas.empty())
                png_set_tRNS (png, info, alphas.data(), (int) alphas.size(), nullptr);
        },
        quantiser.getIndices().data(),
        (size_t) image.getWidth());
}

bool PngFile::writeRgba (const juce::Image& image, const juce::File& file)
{
    const auto pixels = rgbaPixels (image);
    std::vector<uint8_t> bytes;
    bytes.reserve (pixels.size() * 4);
    // Splits each word lowest byte first into r, g, b, a, the byte order of a PNG RGBA row.
    for (auto p : pixels)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back ((uint8_t) (p >> shift));

    Writer writer (file);
    return writer.write (
        image.getWidth(),
        image.getHeight(),
        PNG_COLOR_TYPE_RGB_ALPHA,
        PNG_ALL_FILTERS,
        [] (png_structp, png_infop) {},
        bytes.data(),
        (size_t) image.getWidth() * 4);
}
