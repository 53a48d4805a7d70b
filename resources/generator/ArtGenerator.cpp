// Draws every picture of the editor and writes them as PNG files into one folder:
//     corvane_artgen <output folder> <font folder>
// The font folder holds the DejaVu TTF files, so the result does not depend on the machine's fonts.

#include "ArtStyle.h"
#include "KnobPainter.h"
#include "PanelPainter.h"
#include "PngFile.h"
#include "RingPainter.h"
#include "Supersampler.h"
#include "SwitchPainter.h"

#include <iostream>

namespace
{
struct Picture
{
    const char* name;
    bool indexed;
    std::function<juce::Image()> draw;
};

juce::Image single (int width, int height, const Supersampler::Paint& paint)
{
    return Supersampler::render (width, height, paint);
}

juce::Image key (int width, int height, const juce::String& legend, bool on, juce::Colour accent)
{
    return single (width, height, [=] (juce::Graphics& g)
                   { SwitchPainter::paintKey (g, juce::Rectangle<float> ((float) width, (float) height), on, legend, accent); });
}

std::vector<Picture> catalogue()
{
    using C = juce::Colour;
    const C hpf = ArtStyle::hpf, lpf = ArtStyle::lpf, b1 = ArtStyle::band1, b2 = ArtStyle::band2, drv = ArtStyle::drive,
            fol = ArtStyle::follower, mst = ArtStyle::master;

    auto knob = [] (int w, int h, int n, C accent)
    { return [=]
      { return KnobPainter::strip (w, h, n, accent); }; };
    auto ringStrip = [] (int w, int frameH, C accent, bool fromEnd)
    {
        return [=]
        {
            const auto r = (float) w * 0.47f;
            return RingPainter::strip (w, frameH, 80, { accent, { (float) w * 0.5f, (float) frameH * 0.5f }, r * 0.86f, r, 31, fromEnd });
        };
    };
    auto selector = [] (int w, int h, int n, C accent)
    { return [=]
      { return SwitchPainter::selectorStrip (w, h / n, n, accent, {}); }; };
    auto round = [] (int size, C accent)
    { return [=]
      { return SwitchPainter::roundStrip (size, accent); }; };
    auto keys = [] (int w, int h, const char* legend, C accent)
    { return [=]
      { return SwitchPainter::keyStrip (w, h / 2, legend, accent); }; };
    auto keyImage = [] (int w, int h, const char* legend, bool on, C accent)
    { return [=]
      { return key (w, h, legend, on, accent); }; };

    return {
        { "driveKnobStrip", true, knob (130, 129, 180, drv) },
        { "envRouteStrip0", true, selector (122, 246, 2, fol) },
        { "envRouteStrip1", true, selector (123, 246, 2, fol) },
        { "envKnobStrip0", true, knob (85, 84, 160, fol) },
        { "envKnobStrip1", true, knob (84, 84, 160, fol) },
        { "resKnobStrip0", true, knob (102, 102, 140, hpf) },
        { "resKnobStrip1", true, knob (102, 102, 140, lpf) },
        { "outMixKnobStrip0", true, knob (116, 116, 180, mst) },
        { "outMixKnobStrip1", true, knob (116, 116, 180, mst) },
        { "threeStateStrip", true, selector (173, 276, 3, mst) },
        { "filterKnobStrip0", true, knob (228, 228, 180, hpf) },
        { "filterKnobStrip1", true, knob (228, 228, 180, b1) },
        { "filterKnobStrip2", true, knob (227, 228, 180, b2) },
        { "filterKnobStrip3", true, knob (227, 228, 180, lpf) },
        { "delayKnobStrip", true, knob (29, 28, 140, mst) },
        { "peakNotchStrip0", true, selector (92, 552, 6, b1) },
        { "peakNotchStrip1", true, selector (92, 552, 6, b2) },
        { "peakNotchOverlay", true, []
          { return SwitchPainter::selectorHalo (122, ArtStyle::master); } },
        { "ledRingStrip0", true, ringStrip (280, 261, hpf, false) },
        { "ledRingStrip1", true, ringStrip (280, 261, lpf, true) },
        { "ledRingStrip2", true, ringStrip (280, 261, b1, false) },
        { "ledRingStrip4", true, ringStrip (194, 175, drv, false) },
        { "buttonStrip0", true, keys (120, 152, "ON", mst) },
        { "buttonStrip1", true, keys (60, 76, "ON", mst) },
        { "buttonStrip2", true, keys (120, 152, "DRIVE", drv) },
        { "buttonStrip3", true, round (46, lpf) },
        { "buttonStrip4", true, round (46, mst) },
        { "buttonStrip5", true, round (46, fol) },
        { "buttonStrip6", true, round (46, hpf) },
        { "buttonStrip7", true, keys (58, 76, "WET", mst) },
        { "buttonStrip8", true, keys (58, 76, "DRY", mst) },
        { "buttonStrip9", true, keys (58, 76, "SC", mst) },
        { "buttonStrip10", true, keys (60, 76, "STEP", mst) },
        { "buttonStrip11", true, keys (62, 76, "MENU", mst) },
        { "buttonStrip12", true, keys (58, 76, "", mst) },
        { "buttonStrip13", true, keys (178, 100, "PEAK", b1) },
        { "buttonStrip14", true, keys (187, 98, "PEAK", b2) },
        { "abWideOn", false, keyImage (96, 38, "A", true, mst) },
        { "abWideOff", false, keyImage (96, 38, "B", true, mst) },
        { "abCopyToBOn", false, keyImage (64, 38, "A>B", true, mst) },
        { "abCopyToBOff", false, keyImage (64, 38, "A>B", false, mst) },
        { "abCopyToAOn", false, keyImage (64, 38, "B>A", true, mst) },
        { "abCopyToAOff", false, keyImage (64, 38, "B>A", false, mst) },
        { "oversamplingType0", false, keyImage (110, 38, "0", true, mst) },
        { "oversamplingType1", false, keyImage (110, 38, "1", true, mst) },
        { "oversamplingType2", false, keyImage (110, 38, "2", true, mst) },
        { "oversamplingButtonOn", false, keyImage (60, 37, "2X", true, mst) },
        { "oversamplingButtonOff", false, keyImage (60, 38, "2X", false, mst) },
        { "redDot", false, []
          { return single (50, 50, [] (juce::Graphics& g)
                           { g.setColour (juce::Colour (0xffe5484d)); g.fillEllipse (15.0f, 15.0f, 20.0f, 20.0f); }); } },
        { "save", false, keyImage (70, 38, "SAVE", false, mst) },
        { "saveHover", false, keyImage (70, 38, "SAVE", true, mst) },
        { "saveAs", false, keyImage (70, 38, "SAVE AS", false, mst) },
        { "saveAsHover", false, keyImage (70, 38, "SAVE AS", true, mst) },
        { "next", false, keyImage (22, 38, ">", false, mst) },
        { "nextHover", false, keyImage (22, 38, ">", true, mst) },
        { "prev", false, keyImage (22, 38, "<", false, mst) },
        { "prevHover", false, keyImage (22, 38, "<", true, mst) },
        { "background", true, []
          { return PanelPainter::background(); } },
        { "aboutLogo", false, []
          { return single (512, 512, [] (juce::Graphics& g)
                           {
              g.setColour (ArtStyle::label);
              g.setFont (ArtStyle::font (96.0f, true));
              g.drawText ("Corvane", 0, 160, 512, 120, juce::Justification::centred);
              g.setColour (ArtStyle::scale);
              g.setFont (ArtStyle::font (40.0f));
              g.drawText ("Vandrell", 0, 290, 512, 60, juce::Justification::centred); }); } },
    };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: corvane_artgen <output folder> <font folder> [picture name ...]\n";
        return 2;
    }
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! ArtStyle::loadFonts (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])))
    {
        std::cerr << "fonts not found in " << argv[2] << "\n";
        return 1;
    }
    output.createDirectory();

    juce::StringArray only;
    for (int i = 3; i < argc; ++i)
        only.add (argv[i]);

    for (auto& picture : catalogue())
    {
        if (! only.isEmpty() && ! only.contains (picture.name))
            continue;
        const auto image = picture.draw();
        const auto file = output.getChildFile (juce::String (picture.name) + ".png");
        if (! (picture.indexed ? PngFile::writeIndexed (image, file) : PngFile::writeRgba (image, file)))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << picture.name << " " << image.getWidth() << " x " << image.getHeight() << " " << file.getSize() << " bytes\n";
    }
    return 0;
}
