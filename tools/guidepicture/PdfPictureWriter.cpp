/*
 * Builds a complete one-page PDF file in memory from an image. rgbPixels puts the picture on white
 * and deflates its rows of RGB bytes. write then emits five numbered objects: catalog, page tree,
 * page, image and content stream. It records each object's byte offset as the object begins, and
 * finishes with the cross-reference table built from those offsets and a trailer pointing at the
 * catalog. Object numbers come from the order of the beginObject calls, so the fixed "n 0 R"
 * references in the text depend on that order.
 */
#include "PdfPictureWriter.h"

juce::MemoryBlock PdfPictureWriter::rgbPixels (const juce::Image& picture)
{
    juce::MemoryOutputStream deflated;
    {
        // windowBits 0: the zlib format that PDF's FlateDecode expects.
        juce::GZIPCompressorOutputStream zlib (deflated, 9, 0);
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < picture.getHeight(); ++y)
        {
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                // Composites each pixel over opaque white, so alpha becomes the colour seen on
                // white paper; a half-transparent black, for example, comes out mid-grey.
                const auto colour = juce::Colours::white.overlaidWith (pixels.getPixelColour (x, y));
                const juce::uint8 rgb[] = { colour.getRed(), colour.getGreen(), colour.getBlue() };
                zlib.write (rgb, sizeof (rgb));
            }
        }
    }
    // The compressor's scope has ended here, which flushes its last deflated bytes into the stream
    // before they are taken.
    return deflated.getMemoryBlock();
}

juce::MemoryBlock PdfPictureWriter::write (const juce::Image& picture)
{
    const auto width = juce::String (picture.getWidth()), height = juce::String (picture.getHeight());
    const auto pixels = rgbPixels (picture);
    // Scales the image's unit square to width by height points, one point per pixel, and draws it
    // at the origin inside a saved and restored graphics state.
    const auto content = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n";

    juce::MemoryOutputStream out;
    juce::Array<juce::int64> offsets;
    // Numbers each object by its position: the first call records its offset and writes "1 0 obj",
    // the fifth "5 0 obj".
    auto beginObject = [&out, &offsets]
    {
        offsets.add (out.getPosition());
        out << juce::String (offsets.size()) << " 0 obj\n";
    };

    // Every object starts on a line of its own and every stream keyword ends one: simple readers go by lines.
    out << "%PDF-1.4\n";
    beginObject();
    out << "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    beginObject();
    out << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    beginObject();
    out << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << width << " " << height << "]"
        << " /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>\nendobj\n";
    beginObject();
    out << "<< /Type /XObject /Subtype /Image /Width " << width << " /Height " << height
        << " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " << juce::String ((int) pixels.getSize()) << " >>\nstream\n";
    out << pixels;
    out << "\nendstream\nendobj\n";
    beginObject();
    out << "<< /Length " << juce::String (content.length()) << " >>\nstream\n"
        << content << "endstream\nendobj\n";

    const auto xref = out.getPosition();
    // The table starts with the free entry for object 0, hence offsets.size() + 1 entries, 6 for
    // five objects; every entry line is exactly 20 bytes, so offsets are padded to ten digits.
    out << "xref\n0 " << juce::String (offsets.size() + 1) << "\n0000000000 65535 f \n";

    for (auto offset : offsets)
        out << juce::String (offset).paddedLeft ('0', 10) << " 00000 n \n";

    // startxref gives the byte position of the "xref" keyword, which readers use to find the table
    // from the end of the file.
    out << "trailer\n<< /Size " << juce::String (offsets.size() + 1) << " /Root 1 0 R >>\nstartxref\n"
        << juce::String (xref) << "\n%%EOF\n";
    return out.getMemoryBlock();
}
