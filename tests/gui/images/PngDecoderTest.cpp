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
        const auto decoded = png.load(); // PngDecoder, every row in turn, on this thread
        ASSERT_TRUE (expected.isValid());
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getFormat(), expected.getFormat());
        ASSERT_EQ (decoded.getBounds(), expected.getBounds());
        EXPECT_TRUE (haveSamePixels (decoded, expected));
    }
}

// Rows decoded one after another, some dropped on the way, are the framework's rows: frames of every strip
// taken as the picture store takes them, and bands of rows of every other picture.
TEST (PngDecoder, RowsReadAfterSkippedOnesAreTheFrameworksRows)
{
    for (int i = 0; i < CorvaneImages::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = CorvaneImages::getNamedResource (CorvaneImages::namedResourceList[i], size);
        SCOPED_TRACE (CorvaneImages::originalFilenames[i]);

        const auto expected = decodeByTheFramework ({ data, size });
        PngDecoder decoder ({ data, size });
        ASSERT_TRUE (decoder.isValid());
        ASSERT_EQ (decoder.getFormat(), expected.getFormat());
        ASSERT_EQ (juce::Rectangle<int> (decoder.getWidth(), decoder.getHeight()), expected.getBounds());

        // A band near the top, one in the middle and the last rows, with rows dropped before each.
        const auto height = decoder.getHeight();
        const std::vector<juce::Range<int>> bands { { height / 7, height / 7 + juce::jmax (1, height / 9) },
                                                    { height / 2, height / 2 + 1 },
                                                    { height - juce::jmax (1, height / 5), height } };

        for (const auto& band : bands)
        {
            juce::Image rows (decoder.getFormat(), decoder.getWidth(), band.getLength(), false);
            const juce::Image::BitmapData pixels (rows, juce::Image::BitmapData::writeOnly);
            ASSERT_TRUE (decoder.skipToRow (band.getStart()));
            ASSERT_TRUE (decoder.readRows (pixels.data, pixels.lineStride, band.getLength()));
            EXPECT_EQ (decoder.getNextRow(), band.getEnd());
            EXPECT_TRUE (haveSamePixels (rows, expected.getClippedImage ({ 0, band.getStart(), decoder.getWidth(), band.getLength() })));
        }

        EXPECT_FALSE (decoder.readRows (nullptr, 0, 1)) << "no rows are left";
    }
}

TEST (PngDecoder, DamagedFilesGiveNoPicture)
{
    int size = 0;
    const auto* data = static_cast<const char*> (CorvaneImages::getNamedResource (CorvaneImages::namedResourceList[0], size));
    ASSERT_GT (size, 64);

    const char notPng[] = "not a picture at all, just some text";
    EXPECT_FALSE (PngDecoder ({ notPng, (int) sizeof (notPng) }).isValid());
    EXPECT_FALSE (PngDecoder ({ nullptr, 0 }).isValid());
    EXPECT_FALSE (PngDecoder ({ data, 20 }).isValid()) << "the header cut short";
    EXPECT_FALSE (GuiImages::EmbeddedPng ({ notPng, (int) sizeof (notPng) }).load().isValid());

    // A whole header with the pixel data cut short: the header is read, the decode fails.
    PngDecoder truncated ({ data, size / 2 });
    EXPECT_TRUE (truncated.isValid());
    EXPECT_FALSE (truncated.skipToRow (truncated.getHeight()));
    EXPECT_FALSE (GuiImages::EmbeddedPng ({ data, size / 2 }).load().isValid());

    // Pixel data that does not inflate: the rows fail, and every read after them.
    std::vector<char> corrupted (data, data + size);
    for (auto i = (size_t) size / 3; i < (size_t) size * 2 / 3; ++i)
        corrupted[i] = (char) (i * 37);

    PngDecoder damaged ({ corrupted.data(), size });
    EXPECT_TRUE (damaged.isValid());
    EXPECT_FALSE (damaged.skipToRow (damaged.getHeight()));
    EXPECT_FALSE (damaged.skipToRow (damaged.getHeight()));
    EXPECT_FALSE (GuiImages::EmbeddedPng ({ corrupted.data(), size }).load().isValid());

    // Rows that are not there, or already passed.
    PngDecoder intact ({ data, size });
    ASSERT_TRUE (intact.isValid());
    EXPECT_FALSE (intact.skipToRow (intact.getHeight() + 1));
    ASSERT_TRUE (intact.skipToRow (2));
    EXPECT_FALSE (intact.skipToRow (1));
}
