/*
 * Decodes an embedded PNG held in memory through libpng, one row at a time, into 8-bit pixels in
 * the caller's own buffers. The constructor checks the signature, makes libpng read from `source`
 * through a callback, reads the header, sets the transforms that turn every accepted file into
 * 8-bit RGBA rows, and allocates one scratch row. Any failure there leaves `format` unknown, so
 * isValid is false. readRows and skipToRow both go through decodeRows, which advances `nextRow`
 * and either converts each scratch row into the caller's line or drops it. After one failure
 * `failed` stops all further decoding.
 */
#include "gui/images/PngDecoder.h"

#include <csetjmp>
#include <cstring>

namespace
{
// libpng reports a damaged file by jumping back to the setjmp of the call that met it; nothing is printed.
void JUCE_CDECL stopDecoding (png_structp png, png_const_charp) { png_longjmp (png, 1); }
void JUCE_CDECL ignoreWarning (png_structp, png_const_charp) {}
} // namespace

PngDecoder::PngDecoder (const GuiImages::EmbeddedPng& file)
    : source { static_cast<const juce::uint8*> (file.data), file.data != nullptr && file.size > 0 ? (size_t) file.size : 0, 0 }
{
    // A buffer shorter than 8 bytes is compared only over the bytes it has, so 5 bytes are checked
    // as the first 5 of the signature.
    if (source.size == 0 || png_sig_cmp (source.data, 0, juce::jmin ((size_t) 8, source.size)) != 0)
        return;

    // stopDecoding never returns: every libpng error lands in whichever setjmp was set most
    // recently.
    png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, stopDecoding, ignoreWarning);

    if (png == nullptr || (info = png_create_info_struct (png)) == nullptr)
        return;

    png_set_read_fn (png, &source, [] (png_structp p, png_bytep into, size_t length)
                     {
        auto& from = *static_cast<Source*> (png_get_io_ptr (p));

        // `position` never passes `size`, so the subtraction cannot wrap. png_error jumps away, so
        // a short read never reaches the memcpy.
        if (length > from.size - from.position)
            png_error (p, "truncated");

        std::memcpy (into, from.data + from.position, length);
        from.position += length; });

    png_uint_32 fileWidth = 0, fileHeight = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    bool hasAlpha = false;

    // Covers everything up to png_read_update_info. A jump returns with `format` still unknown,
    // and the destructor frees the structs.
    if (setjmp (png_jmpbuf (png)) != 0)
        return;

    png_read_info (png, info);
    png_get_IHDR (png, info, &fileWidth, &fileHeight, &bitDepth, &colourType, &interlace, nullptr, nullptr);

    // The 65535 limit keeps the width times 4 and the int casts small.
    if (interlace != PNG_INTERLACE_NONE || fileWidth == 0 || fileHeight == 0 || fileWidth > 65535 || fileHeight > 65535)
        return;

    // The framework's transforms, in its order: 8-bit RGBA rows, a transparent colour as alpha.
    if (bitDepth == 16)
        png_set_strip_16 (png);

    // Palettes become RGB, and grey below 8 bits becomes 8-bit grey.
    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
        png_set_expand (png);

    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    png_bytep transparentAlpha = nullptr;
    png_color_16p transparentColour = nullptr;
    int numTransparent = 0;
    png_get_tRNS (png, info, &transparentAlpha, &numTransparent, &transparentColour);

    // Expanding with a tRNS chunk present turns the transparent colour, or the palette alphas,
    // into a real alpha channel.
    if (png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        png_set_expand (png);

    // Adds an opaque alpha byte only where the row has none, so every row ends up with 4 bytes per
    // pixel.
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info (png, info); // also allocates libpng's row buffers, here

    // Checks that the transforms really gave RGBA. A 100-pixel-wide file must give 400 bytes per
    // row, or the decoder stays invalid.
    if (png_get_rowbytes (png, info) != (size_t) fileWidth * 4)
        return;

    hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || numTransparent != 0;
    width = (int) fileWidth;
    height = (int) fileHeight;
    row.malloc ((size_t) width * 4);
    // Set last because isValid reads it, so every earlier return leaves the decoder invalid.
    format = hasAlpha ? juce::Image::ARGB : juce::Image::RGB;
}

PngDecoder::~PngDecoder()
{
    if (png != nullptr)
        png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
}

bool PngDecoder::readRows (juce::uint8* firstLine, int lineStride, int numRows)
{
    // Refuses more rows than remain: with a height of 10 and nextRow at 8, at most 2. Zero rows
    // with a null line is allowed.
    if (! isValid() || failed || numRows < 0 || numRows > height - nextRow || (firstLine == nullptr && numRows > 0))
        return false;

    failed = ! decodeRows (firstLine, lineStride, numRows);
    return ! failed;
}

bool PngDecoder::skipToRow (int target)
{
    if (! isValid() || failed || target < nextRow || target > height)
        return false;

    // A target equal to the height decodes every remaining row into the scratch row.
    failed = ! decodeRows (nullptr, 0, target - nextRow);
    return ! failed;
}

bool PngDecoder::decodeRows (juce::uint8* firstLine, int lineStride, int numRows) noexcept
{
    // Nothing here may need destroying: a damaged file jumps back to the setjmp.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    // nextRow counts only finished rows, because it grows in the loop step after each row is
    // complete.
    for (int y = 0; y < numRows; ++y, ++nextRow)
    {
        png_read_row (png, row, nullptr);

        if (firstLine == nullptr)
            continue;

        const auto* from = row.get();
        auto* line = firstLine + (size_t) y * (size_t) lineStride;

        // As the framework converts: straight RGBA to premultiplied ARGB, or to RGB.
        if (format == juce::Image::ARGB)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (line);

            for (int x = 0; x < width; ++x, from += 4)
            {
                // libpng gives R, G, B, A; setARGB takes alpha first.
                pixel[x].setARGB (from[3], from[0], from[1], from[2]);
                pixel[x].premultiply();
            }
        }
        else
        {
            auto* pixel = reinterpret_cast<juce::PixelRGB*> (line);

            for (int x = 0; x < width; ++x, from += 4)
                pixel[x].setARGB (0, from[0], from[1], from[2]);
        }
    }

    return true;
}

juce::Image PngDecoder::decodeWhole (const GuiImages::EmbeddedPng& file)
{
    PngDecoder decoder (file);

    if (! decoder.isValid())
        return {};

    juce::Image image (decoder.getFormat(), decoder.getWidth(), decoder.getHeight(), false);
    // A write-only view gives the image's pixel pointer and its line stride for readRows.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    return decoder.readRows (pixels.data, pixels.lineStride, decoder.getHeight()) ? image : juce::Image();
}
