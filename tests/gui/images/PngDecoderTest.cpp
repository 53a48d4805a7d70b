#include <gui/images/PngDecoder.h>

#include <CorvaneImages.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <vector>

namespace
{
juce::Image decodeByTheFramework (const GuiImages::EmbeddedPng& png)
{
    juce::MemoryInputStream stream (png.data, (size_t) png.size, false);
    return juce::PNGImageFormat().decodeImage (stream);
}

bool haveSamePixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (first.width * first.pixelStride);

    for (int y = 0; y < first.height; ++y)
        if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}
} // namespace

// Every picture the editor draws decodes to what the framework's decoder gives: format, size and each byte
// (premultiplied alpha, transparent palette entries, the opaque background).
TEST (PngDecoder, DecodesEveryPictureAsTheFrameworkDoes)
{
    for (int i = 0; i < CorvaneImages::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = CorvaneImages::getNamedResource (CorvaneImages::namedResourceList[i], size);
        const GuiImages::EmbeddedPng png { data, size };
        SCOPED_TRACE (CorvaneImages::originalFilenames[i]);

        const auto expected = decodeByTheFramework (png);
        const auto decoded = png.load(); // PngDecoder's two steps, on this thread
        ASSERT_TRUE (expected.isValid());
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getFormat(), expected.getFormat());
        ASSERT_EQ (decoded.getBounds(), expected.getBounds());
        EXPECT_TRUE (haveSamePixels (decoded, expected));
    }
}

TEST (PngDecoder, DamagedFilesGiveNoPicture)
{
    int size = 0;
    const auto* data = static_cast<const char*> (CorvaneImages::getNamedResource (CorvaneImages::namedResourceList[0], size));
    ASSERT_GT (size, 64);

    const char notPng[] = "not a picture at all, just some text";
    EXPECT_FALSE (PngDecoder ({ notPng, (int) sizeof (notPng) }).createImage().isValid());
    EXPECT_FALSE (PngDecoder ({ nullptr, 0 }).createImage().isValid());

    // A whole header with the pixel data cut short: the image is made, the decode fails.
    PngDecoder truncated ({ data, size / 2 });
    EXPECT_TRUE (truncated.createImage().isValid());
    EXPECT_FALSE (truncated.decode());

    // Pixel data that does not inflate.
    std::vector<char> corrupted (data, data + size);
    for (auto i = (size_t) size / 3; i < (size_t) size * 2 / 3; ++i)
        corrupted[i] = (char) (i * 37);

    PngDecoder damaged ({ corrupted.data(), size });
    EXPECT_TRUE (damaged.createImage().isValid());
    EXPECT_FALSE (damaged.decode());

    // decode without an image to decode into.
    PngDecoder unprepared ({ data, size });
    EXPECT_FALSE (unprepared.decode());
}
