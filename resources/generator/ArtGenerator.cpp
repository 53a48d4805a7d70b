// Draws every picture of the editor and writes them as PNG files into one folder:
//     corvane_artgen <output folder> <font folder>
// The font folder holds the Roboto and Roboto Condensed TTF files (Debian's fonts-roboto-unhinted), so the
// result does not depend on the machine's font setup.

#include "ArtStyle.h"
#include "ButtonPainter.h"
#include "KnobPainter.h"
#include "LogoPainter.h"
#include "PanelGeometry.h"
#include "PanelPainter.h"
#include "PngFile.h"
#include "RingPainter.h"
#include "Supersampler.h"
#include "SwitchPainter.h"

#include <gui/panel/PanelLayout.h>
#include <iostream>

namespace
{
// One output file. name is the file's base name, the key that command-line picks match, and for
// strips also the key looked up in PanelGeometry. indexed chooses the PNG writer. draw is
// deferred, so only the pictures that were picked are drawn.
struct Picture
{
    const char* name;
    bool indexed;
    std::function<juce::Image()> draw;
};

/** The pointer strip of every knob, sized and lit as the knob it belongs to. */
std::function<juce::Image()> pointers (const char* strip, int frames)
{
    // The lambda captures the name pointer, which here is always a string literal. It finds the
    // knob whose strip name matches. The pointer reaches half the smaller frame side times
    // k.radius: a 100 x 90 frame with radius 0.8 gives 36 pixels.
    return [=]
    {
        for (auto& k : PanelGeometry::knobs())
            if (juce::String (strip) == k.strip)
                return KnobPainter::pointerStrip (k.frameWidth, k.frameHeight, frames, (float) std::min (k.frameWidth, k.frameHeight) * 0.5f * k.radius, k.accent, k.pointer);
        // A name with no knob in PanelGeometry asserts in debug builds and yields a null image.
        jassertfalse;
        return juce::Image();
    };
}

std::function<juce::Image()> ring (const char* strip)
{
    return [=]
    {
        for (auto& r : PanelGeometry::rings())
            if (juce::String (strip) == r.strip)
            {
                // The scale maps layout units to strip pixels, so the ring radii measured on the
                // layout fit the frame. For example, a frame 200 wide for a ring placed 100 wide
                // gives scale 2, and an inner radius of 30 becomes 60. Every ring strip has 80
                // frames.
                const auto scale = (float) r.frameWidth / PanelGeometry::place (PanelLayout::rings, r.ring).width;
                return RingPainter::strip (r.frameWidth, r.frameHeight, 80, { PanelGeometry::ringCentreInFrame (r), r.innerRadius * scale, r.outerRadius * scale, r.leds, r.accent, r.fromEnd });
            }
        jassertfalse;
        return juce::Image();
    };
}

std::function<juce::Image()> route (int width)
{
    return [=]
    {
        // The two route strips differ only in width, 122 or 123. Both have 123-pixel frames
        // swinging symmetrically between minus and plus routeAngle, with a radius of 0.4 of the
        // frame height, about 49.2 pixels.
        return SwitchPainter::rotaryStrip (width, 123, { -PanelGeometry::routeAngle, PanelGeometry::routeAngle }, 123.0f * 0.4f, ArtStyle::follower);
    };
}

std::function<juce::Image()> curves (int band)
{
    return [=]
    {
        // Each band's switch positions come from PanelGeometry::curveAngles, drawn on a 92-pixel
        // square frame with a radius of about 39.6 pixels.
        const auto angles = PanelGeometry::curveAngles (band);
        return SwitchPainter::rotaryStrip (92, 92, { angles.begin(), angles.end() }, 92.0f * 0.43f, ArtStyle::band);
    };
}

std::function<juce::Image()> round (juce::Colour accent)
{
    return [=]
    { return SwitchPainter::roundStrip (46, accent); };
}

// The icon defaults to none, so text keys leave it out. The legend is captured as a copy of the
// juce::String.
std::function<juce::Image()> key (int width, int frameHeight, const juce::String& legend, juce::Colour accent, SwitchPainter::Icon icon = SwitchPainter::Icon::none)
{
    return [=]
    { return SwitchPainter::keyStrip (width, frameHeight, legend, icon, accent); };
}

std::vector<Picture> catalogue()
{
    using Icon = SwitchPainter::Icon;
    // The bytes are read as UTF-8, so the prefix is built from characters rather than raw bytes
    // before it is joined to "WET" and "DRY".
    const juce::String phase (juce::CharPointer_UTF8 ("\xc3\x98"));

    // The list order is the order in which files are drawn and reported. Strips and the background
    // are written indexed; the single buttons and the logo are written as RGBA.
    return {
        { "driveKnobStrip", true, pointers ("driveKnobStrip", 180) },
        { "envRouteStrip0", true, route (122) },
        { "envRouteStrip1", true, route (123) },
        { "envKnobStrip0", true, pointers ("envKnobStrip0", 160) },
        { "envKnobStrip1", true, pointers ("envKnobStrip1", 160) },
        { "resKnobStrip0", true, pointers ("resKnobStrip0", 140) },
        { "resKnobStrip1", true, pointers ("resKnobStrip1", 140) },
        { "outMixKnobStrip0", true, pointers ("outMixKnobStrip0", 180) },
        { "outMixKnobStrip1", true, pointers ("outMixKnobStrip1", 180) },
        { "threeStateStrip", true, []
          { return SwitchPainter::toggleStrip (173, 92); } },
        { "filterKnobStrip0", true, pointers ("filterKnobStrip0", 180) },
        { "filterKnobStrip1", true, pointers ("filterKnobStrip1", 180) },
        { "filterKnobStrip2", true, pointers ("filterKnobStrip2", 180) },
        { "filterKnobStrip3", true, pointers ("filterKnobStrip3", 180) },
        { "delayKnobStrip", true, pointers ("delayKnobStrip", 140) },
        { "peakNotchStrip0", true, curves (1) },
        { "peakNotchStrip1", true, curves (2) },
        { "peakNotchOverlay", true, []
          { return SwitchPainter::selectorHalo (122, ArtStyle::band); } },
        { "ledRingStrip0", true, ring ("ledRingStrip0") },
        { "ledRingStrip1", true, ring ("ledRingStrip1") },
        { "ledRingStrip2", true, ring ("ledRingStrip2") },
        { "ledRingStrip4", true, ring ("ledRingStrip4") },
        { "buttonStrip0", true, key (120, 76, {}, ArtStyle::power, Icon::power) },
        { "buttonStrip1", true, key (60, 38, {}, ArtStyle::power, Icon::power) },
        { "buttonStrip2", true, key (120, 76, "OVERDRIVE", ArtStyle::drive) },
        { "buttonStrip3", true, round (ArtStyle::lpf) },
        { "buttonStrip4", true, round (ArtStyle::band) },
        { "buttonStrip5", true, round (ArtStyle::follower) },
        { "buttonStrip6", true, round (ArtStyle::hpf) },
        { "buttonStrip7", true, key (58, 38, phase + "WET", ArtStyle::topRow) },
        { "buttonStrip8", true, key (58, 38, phase + "DRY", ArtStyle::topRow) },
        { "buttonStrip9", true, key (58, 38, "SC", ArtStyle::topRow) },
        { "buttonStrip10", true, key (60, 38, "STEP", ArtStyle::topRow) },
        { "buttonStrip11", true, key (62, 38, {}, ArtStyle::topRow, Icon::menu) },
        { "buttonStrip12", true, key (58, 38, "MU", ArtStyle::topRow) },
        { "buttonStrip13", true, []
          { return SwitchPainter::segmentStrip (178, 50, "BP", "BELL", ArtStyle::band); } },
        { "buttonStrip14", true, []
          { return SwitchPainter::segmentStrip (187, 49, "BP", "BELL", ArtStyle::band); } },
        { "abWideOn", false, []
          { return ButtonPainter::abPair (true); } },
        { "abWideOff", false, []
          { return ButtonPainter::abPair (false); } },
        { "abCopyToBOn", false, []
          { return ButtonPainter::copy ("A", "B", true); } },
        { "abCopyToBOff", false, []
          { return ButtonPainter::copy ("A", "B", false); } },
        { "abCopyToAOn", false, []
          { return ButtonPainter::copy ("B", "A", true); } },
        { "abCopyToAOff", false, []
          { return ButtonPainter::copy ("B", "A", false); } },
        { "oversamplingType0", false, []
          { return ButtonPainter::oversamplingType (0); } },
        { "oversamplingType1", false, []
          { return ButtonPainter::oversamplingType (1); } },
        { "oversamplingType2", false, []
          { return ButtonPainter::oversamplingType (2); } },
        { "oversamplingButtonOn", false, []
          { return ButtonPainter::oversamplingSwitch (37, true); } },
        { "oversamplingButtonOff", false, []
          { return ButtonPainter::oversamplingSwitch (38, false); } },
        { "redDot", false, []
          { return ButtonPainter::redDot(); } },
        { "save", false, []
          { return ButtonPainter::save ("SAVE", false); } },
        { "saveHover", false, []
          { return ButtonPainter::save ("SAVE", true); } },
        { "saveAs", false, []
          { return ButtonPainter::save ("SAVE AS", false); } },
        { "saveAsHover", false, []
          { return ButtonPainter::save ("SAVE AS", true); } },
        { "next", false, []
          { return ButtonPainter::arrow (true, false); } },
        { "nextHover", false, []
          { return ButtonPainter::arrow (true, true); } },
        { "prev", false, []
          { return ButtonPainter::arrow (false, false); } },
        { "prevHover", false, []
          { return ButtonPainter::arrow (false, true); } },
        { "background", true, []
          { return PanelPainter::background(); } },
        { "aboutLogo", false, []
          { return LogoPainter::logo(); } },
    };
}
} // namespace

int main (int argc, char** argv)
{
    // Exit codes: 2 for a usage error, 1 when the fonts are missing or a file cannot be written,
    // and 0 when every picked picture is written.
    if (argc < 3)
    {
        std::cerr << "usage: corvane_artgen <output folder> <font folder> [picture name ...]\n";
        return 2;
    }
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // The fonts are loaded before anything is drawn, because the painters take their type from
    // ArtStyle. A failure here stops the run before the output folder is made.
    if (! ArtStyle::loadFonts (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])))
    {
        std::cerr << "fonts not found in " << argv[2] << "\n";
        return 1;
    }
    // The result of creating the folder is not checked; a folder that cannot be made shows up as
    // the first failed write.
    output.createDirectory();

    // Any arguments after the font folder pick pictures by name; with none, the whole catalogue is
    // drawn.
    juce::StringArray only;
    for (int i = 3; i < argc; ++i)
        only.add (argv[i]);

    for (auto& picture : catalogue())
    {
        // The match is exact and case-sensitive, and a picked name missing from the catalogue
        // produces nothing and no message.
        if (! only.isEmpty() && ! only.contains (picture.name))
            continue;
        const auto image = picture.draw();
        const auto file = output.getChildFile (juce::String (picture.name) + ".png");
        // The first failed write ends the run, leaving the files already written in place.
        if (! (picture.indexed ? PngFile::writeIndexed (image, file) : PngFile::writeRgba (image, file)))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        // The size is read back from the file just written.
        std::cout << picture.name << " " << image.getWidth() << " x " << image.getHeight() << " " << file.getSize() << " bytes\n";
    }
    return 0;
}
