/*
 * Loads the four Roboto typefaces from fixed paths under a font folder into ArtStyle's static
 * pointers, and builds fonts and text placement on them for the painters. loadFonts has to run
 * first, since font and condensedFont make fonts only from those pointers. capHeight measures the
 * outline of the letter H. withCapHeight sizes a font by its capitals, and drawSpacedText centres
 * a line of text on its capitals.
 */
#include "ArtStyle.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    // An unreadable or missing file gives a null pointer, which loadFonts then reports as false.
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

bool ArtStyle::loadFonts (const juce::File& fontFolder)
{
    regular = loadTypeface (fontFolder.getChildFile ("RobotoTTF/Roboto-Medium.ttf"));
    bold = loadTypeface (fontFolder.getChildFile ("RobotoTTF/Roboto-Bold.ttf"));
    condensed = loadTypeface (fontFolder.getChildFile ("RobotoCondensed-Regular.ttf"));
    condensedBold = loadTypeface (fontFolder.getChildFile ("RobotoCondensed-Bold.ttf"));
    // All four files are tried on every call, even after one has failed; the result is true only
    // when none is null.
    return regular != nullptr && bold != nullptr && condensed != nullptr && condensedBold != nullptr;
}

juce::Font ArtStyle::font (float height, bool isBold)
{
    return juce::Font (isBold ? bold : regular).withHeight (height);
}

juce::Font ArtStyle::condensedFont (float height, bool isBold)
{
    return juce::Font (isBold ? condensedBold : condensed).withHeight (height);
}

float ArtStyle::capHeight (const juce::Font& f)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, "H", 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    // This is the height of the H outline at the font's height, in the same units as the font
    // height.
    return path.getBounds().getHeight();
}

juce::Font ArtStyle::withCapHeight (const juce::Font& f, float cap)
{
    // Cap height grows in proportion to font height. For example, a height of 20 whose H measures
    // 14 gives 20 × 9 / 14, about 12.9, for a cap of 9.
    return f.withHeight (f.getHeight() * cap / capHeight (f));
}

void ArtStyle::drawSpacedText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& f, float spacing, juce::Colour colour)
{
    const auto spaced = f.withExtraKerningFactor (spacing);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (spaced, text, 0.0f, 0.0f);
    // The false argument leaves whitespace out of the bounds, so the centring uses only visible
    // glyphs.
    const auto bounds = glyphs.getBoundingBox (0, -1, false);
    // Centre on the letters' cap height, not on the font's full line box.
    glyphs.moveRangeOfGlyphs (0, -1, centre.x - bounds.getCentreX(), centre.y + capHeight (f) * 0.5f);
    g.setColour (colour);
    glyphs.draw (g);
}
