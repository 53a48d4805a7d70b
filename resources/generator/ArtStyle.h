#pragma once

#include <juce_graphics/juce_graphics.h>

/** The one visual design every picture shares: palette, section accents, light direction and type. */
class ArtStyle
{
public:
    /** Loads the typefaces from the TTF files in fontFolder; false when one is missing. */
    static bool loadFonts (const juce::File& fontFolder);

    static juce::Font font (float height, bool bold = false);
    static juce::Font condensedFont (float height, bool bold = false);

    /** Height of the capitals of a font, measured on the letter H. */
    static float capHeight (const juce::Font& font);
    /** The font scaled so that its capitals are the given height. */
    static juce::Font withCapHeight (const juce::Font& font, float cap);

    /** Draws text with extra letter spacing (in units of the font height), centred on the given point. */
    static void drawSpacedText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& font, float spacing, juce::Colour colour);

    // Panel and plates.
    static inline const juce::Colour panelTop { 0xff23272d }, panelBottom { 0xff1b1e23 }, plate { 0xff2a2f36 },
        plateHighlight { 0xff3a4049 }, plateShadow { 0xff14161a }, topBar { 0xff15171b };
    // Text.
    static inline const juce::Colour label { 0xffe6e8eb }, scale { 0xff9aa3ad };
    // Section accents. Both notch/peak bands share one: their LED rings share one strip.
    static inline const juce::Colour hpf { 0xff35c6e8 }, lpf { 0xfff2a93b }, power { 0xff58d68d },
        band { 0xffd65ad1 }, drive { 0xfff0603a }, follower { 0xff3fd0b0 }, master { 0xffd8dde3 }, topRow { 0xff4fb8ff };

    /** Unlit LEDs and switches: the accent at about 15 % on the plate. */
    static juce::Colour unlit (juce::Colour accent) { return plate.darker (0.35f).interpolatedWith (accent, 0.2f); }

private:
    static inline juce::Typeface::Ptr regular, bold, condensed, condensedBold;
};
