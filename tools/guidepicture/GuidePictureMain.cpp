// corvane_guidepicture in.png out.pdf: turns a picture for the user guides into the PDF page their
// typesetter embeds. Debian's ImageMagick refuses to write PDF files by its default policy, hence our own.
#include "PdfPictureWriter.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: corvane_guidepicture in.png out.pdf\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto picture = juce::ImageFileFormat::loadFrom (cwd.getChildFile (argv[1]));

    if (! picture.isValid())
    {
        std::cerr << "corvane_guidepicture: cannot read " << argv[1] << "\n";
        return 1;
    }

    const auto pdf = PdfPictureWriter::write (picture);

    if (! cwd.getChildFile (argv[2]).replaceWithData (pdf.getData(), pdf.getSize()))
    {
        std::cerr << "corvane_guidepicture: cannot write " << argv[2] << "\n";
        return 1;
    }

    return 0;
}
