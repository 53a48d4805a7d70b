#include "gui/images/PngDecoder.h"

PngDecoder::PngDecoder (const GuiImages::EmbeddedPng& png)
{
    file.version = PNG_IMAGE_VERSION;
    headerRead = png.data != nullptr && png.size > 0 && png_image_begin_read_from_memory (&file, png.data, (size_t) png.size) != 0;
}

PngDecoder::~PngDecoder() { png_image_free (&file); }

juce::Image PngDecoder::createImage()
{
    if (! headerRead || file.width == 0 || file.height == 0 || file.width > 65535 || file.height > 65535)
        return {};

    // A transparent colour counts as alpha, as the framework's decoder counts it.
    const auto hasAlpha = (file.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    file.format = hasAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR; // the byte order of PixelARGB and PixelRGB

    image = juce::Image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) file.width, (int) file.height, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    pixels = bitmap.data;
    lineStride = bitmap.lineStride;
    return image;
}

bool PngDecoder::decode()
{
    if (pixels == nullptr)
        return false;

    // One byte per component, so the stride in components is the stride in bytes.
    if (png_image_finish_read (&file, nullptr, pixels, lineStride, nullptr) == 0)
        return false;

    if (file.format == PNG_FORMAT_BGRA)
    {
        for (png_uint_32 y = 0; y < file.height; ++y)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels + (size_t) y * (size_t) lineStride);

            for (png_uint_32 x = 0; x < file.width; ++x)
                pixel[x].premultiply();
        }
    }

    return true;
}
