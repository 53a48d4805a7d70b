/*
 * Smooths drawing by painting it at factor times the requested size and averaging each factor by
 * factor block into one output pixel. strip repeats this for every frame and stacks the frames top
 * to bottom in one image.
 */
#include "Supersampler.h"

juce::Image Supersampler::render (int width, int height, const Paint& paint)
{
    juce::Image big (juce::Image::ARGB, width * factor, height * factor, true, juce::SoftwareImageType());
    {
        juce::Graphics g (big);
        // The scale lets paint work in output pixels while it draws on the large image.
        g.addTransform (juce::AffineTransform::scale ((float) factor));
        paint (g);
    }

    // Box filter over premultiplied pixels: the average of what each output pixel covers.
    juce::Image small (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    const juce::Image::BitmapData src (big, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (small, juce::Image::BitmapData::writeOnly);
    constexpr int area = factor * factor;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Averaging premultiplied values weights each colour by its coverage, so edges against
            // transparency do not darken; adding area / 2 rounds to nearest, so with factor 4 a
            // sum of 2008 gives (2008 + 8) / 16 = 126.
            int sum[4] = {};
            for (int sy = 0; sy < factor; ++sy)
            {
                auto* p = reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (x * factor, y * factor + sy));
                for (int sx = 0; sx < factor; ++sx, ++p)
                {
                    sum[0] += p->getAlpha();
                    sum[1] += p->getRed();
                    sum[2] += p->getGreen();
                    sum[3] += p->getBlue();
                }
            }
            auto* out = reinterpret_cast<juce::PixelARGB*> (dst.getPixelPointer (x, y));
            out->setARGB ((juce::uint8) ((sum[0] + area / 2) / area),
                          (juce::uint8) ((sum[1] + area / 2) / area),
                          (juce::uint8) ((sum[2] + area / 2) / area),
                          (juce::uint8) ((sum[3] + area / 2) / area));
        }
    return small;
}

juce::Image Supersampler::strip (int frameWidth, int frameHeight, int frames, const PaintFrame& paint)
{
    juce::Image result (juce::Image::ARGB, frameWidth, frameHeight * frames, true, juce::SoftwareImageType());
    juce::Graphics g (result);
    for (int i = 0; i < frames; ++i)
    {
        const auto frame = render (frameWidth, frameHeight, [&] (juce::Graphics& fg)
                                   { paint (fg, i); });
        // Each frame is rendered and filtered alone, so no frame bleeds into its neighbours; frame
        // i starts at y = i * frameHeight.
        g.drawImageAt (frame, 0, i * frameHeight);
    }
    return result;
}
