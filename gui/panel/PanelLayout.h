#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where every control of the editor sits in the 839 x 563 design frame: centre and size. The panel and the
    editor place their controls from these tables, and the art generator prints the background's labels,
    scales and plates from the same tables, so a printed label cannot drift from its control. */
namespace PanelLayout
{
struct Place
{
    const char* name; // the parameter identifier, or a name for controls without one
    float centreX, centreY, width, height;
};

constexpr float designWidth = 839.0f, designHeight = 563.0f;

/** Pixel bounds of a place in a frame of width x height: sizes and centres scale with the frame, truncating
    in single precision, and the halves are taken in integer division. */
inline juce::Rectangle<int> scaled (const Place& p, int width, int height)
{
    const auto w = (int) ((float) width * p.width / designWidth);
    const auto h = (int) ((float) height * p.height / designHeight);
    return { (int) ((float) width * p.centreX / designWidth) - w / 2,
             (int) ((float) height * p.centreY / designHeight) - h / 2,
             w,
             h };
}

// Main panel knobs and selectors, in the panel's table order.
inline constexpr Place sliders[] = {
    { "attack", 75.0f, 387.0f, 42.5f, 55.0f },
    { "release", 75.0f, 472.0f, 42.5f, 55.0f },
    { "amount", 137.0f, 429.0f, 42.5f, 55.0f },
    { "attack2", 765.0f, 387.0f, 42.5f, 55.0f },
    { "release2", 765.0f, 472.0f, 42.5f, 55.0f },
    { "amount2", 702.2f, 429.0f, 42.5f, 55.0f },
    { "envsw", 193.0f, 293.0f, 61.0f, 60.5f },
    { "envsw2", 646.0f, 293.0f, 61.0f, 60.5f },
    { "np1st", 287.5f, 387.0f, 61.0f, 61.0f },
    { "np2st", 552.0f, 387.0f, 61.0f, 61.0f },
    { "lcut", 96.0f, 220.0f, 114.0f, 140.0f },
    { "lcutstpslr", 95.0f, 220.0f, 114.0f, 140.0f },
    { "np1", 285.0f, 220.0f, 114.0f, 140.0f },
    { "np2", 554.0f, 220.0f, 114.0f, 140.0f },
    { "hcut", 742.0f, 220.0f, 114.0f, 140.0f },
    { "hcutstpslr", 742.0f, 220.0f, 114.0f, 140.0f },
    { "lcslope", 100.0f, 97.0f, 86.5f, 46.0f },
    { "hcslope", 742.0f, 97.0f, 86.5f, 46.0f },
    { "lcutres", 189.0f, 146.5f, 51.0f, 62.5f },
    { "hcutres", 649.5f, 146.5f, 51.0f, 62.5f },
    { "mix", 552.0f, 482.5f, 58.0f, 65.0f },
    { "moutvol", 287.5f, 482.5f, 58.0f, 65.0f },
    { "range1", 289.0f, 97.0f, 86.5f, 46.0f },
    { "range2", 553.0f, 97.0f, 86.5f, 46.0f },
    { "envsp1", 192.0f, 518.0f, 86.5f, 46.0f },
    { "envsp2", 647.0f, 518.0f, 86.5f, 46.0f },
    { "drive", 419.0f, 300.0f, 65.0f, 77.5f },
    { "drvpos", 418.0f, 390.0f, 86.5f, 46.0f },
    { "wetdly", 482.25f, 531.75f, 29.0f, 30.0f },
    { "envtunelowcut", 134.25f, 528.5f, 29.0f, 30.0f },
    { "envtunehighcut", 704.75f, 528.5f, 29.0f, 30.0f },
};

// Main panel switches.
inline constexpr Place toggles[] = {
    { "onoff", 419.5f, 500.0f, 60.0f, 35.0f },
    { "overdrv", 419.5f, 462.0f, 60.0f, 35.0f },
    { "lconoff", 113.0f, 310.5f, 23.0f, 23.0f },
    { "hconoff", 753.0f, 310.5f, 23.0f, 23.0f },
    { "rio1", 286.25f, 333.5f, 23.0f, 23.0f },
    { "rio2", 552.5f, 333.5f, 23.0f, 23.0f },
    { "env1onoff", 191.5f, 424.0f, 23.0f, 23.0f },
    { "env2onoff", 646.0f, 424.0f, 23.0f, 23.0f },
    { "range1sw", 308.0f, 62.0f, 23.0f, 23.0f },
    { "range2sw", 573.0f, 62.0f, 23.0f, 23.0f },
    { "peaktype1", 287.5f, 309.0f, 89.5f, 24.0f },
    { "peaktype2", 553.0f, 309.0f, 93.5f, 24.5f },
};

// Invisible buttons over printed labels, in the panel's table order.
inline constexpr Place labelButtons[] = {
    { "hpfLabel", 100.0f, 310.5f, 50.0f, 20.0f },
    { "lpfLabel", 740.0f, 310.5f, 50.0f, 20.0f },
    { "np1Curve0", 244.0f, 383.5f, 20.0f, 20.0f },
    { "np1Curve1", 256.5f, 364.0f, 20.0f, 20.0f },
    { "np1Curve2", 274.5f, 351.5f, 20.0f, 20.0f },
    { "np1Curve3", 300.0f, 351.5f, 20.0f, 20.0f },
    { "np1Curve4", 319.0f, 364.0f, 20.0f, 20.0f },
    { "np1Curve5", 330.0f, 383.5f, 20.0f, 20.0f },
    { "np2Curve0", 510.0f, 383.5f, 20.0f, 20.0f },
    { "np2Curve1", 522.5f, 364.0f, 20.0f, 20.0f },
    { "np2Curve2", 541.0f, 351.5f, 20.0f, 20.0f },
    { "np2Curve3", 566.0f, 351.5f, 20.0f, 20.0f },
    { "np2Curve4", 585.0f, 364.0f, 20.0f, 20.0f },
    { "np2Curve5", 595.5f, 383.5f, 20.0f, 20.0f },
    { "driveRoute0", 402.0f, 405.0f, 32.5f, 27.5f },
    { "driveRoute1", 432.0f, 405.0f, 32.5f, 27.5f },
    { "rng1Label", 289.0f, 61.0f, 62.5f, 22.5f },
    { "rng2Label", 554.0f, 61.0f, 62.5f, 22.5f },
    { "ef1Label", 192.0f, 430.0f, 32.5f, 40.0f },
    { "ef2Label", 647.0f, 430.0f, 32.5f, 40.0f },
    { "hpfSlope0", 78.0f, 110.0f, 20.0f, 27.5f },
    { "hpfSlope1", 97.5f, 110.0f, 20.0f, 27.5f },
    { "hpfSlope2", 116.0f, 110.0f, 20.0f, 27.5f },
    { "lpfSlope0", 721.0f, 110.0f, 20.0f, 27.5f },
    { "lpfSlope1", 740.0f, 110.0f, 20.0f, 27.5f },
    { "lpfSlope2", 760.0f, 110.0f, 20.0f, 27.5f },
    { "rng1Range0", 261.0f, 107.5f, 20.0f, 25.0f },
    { "rng1Range1", 282.0f, 107.5f, 20.0f, 25.0f },
    { "rng1Range2", 310.0f, 107.5f, 22.5f, 25.0f },
    { "rng2Range0", 528.0f, 107.5f, 20.0f, 25.0f },
    { "rng2Range1", 549.0f, 107.5f, 20.0f, 25.0f },
    { "rng2Range2", 576.0f, 107.5f, 22.5f, 25.0f },
    { "ef1Speed0", 172.5f, 525.0f, 17.5f, 20.0f },
    { "ef1Speed1", 189.0f, 525.0f, 17.5f, 20.0f },
    { "ef1Speed2", 207.5f, 525.0f, 17.5f, 20.0f },
    { "ef2Speed0", 628.5f, 525.0f, 17.5f, 20.0f },
    { "ef2Speed1", 645.0f, 525.0f, 17.5f, 20.0f },
    { "ef2Speed2", 662.5f, 525.0f, 17.5f, 20.0f },
};

// LED rings, in the order HPF, N/P1, N/P2, LPF, drive.
inline constexpr Place rings[] = {
    { "hpfRing", 96.0f, 205.0f, 140.0f, 130.5f },
    { "np1Ring", 285.0f, 205.0f, 140.0f, 130.5f },
    { "np2Ring", 554.0f, 205.0f, 140.0f, 130.5f },
    { "lpfRing", 743.0f, 205.0f, 140.0f, 130.5f },
    { "driveRing", 419.0f, 289.0f, 97.0f, 87.5f },
};

// The editor window's top row.
inline constexpr Place topRow[] = {
    { "onoff", 20.0f, 12.5f, 30.0f, 19.0f },
    { "dphase", 53.0f, 12.5f, 31.0f, 19.0f },
    { "wphase", 87.0f, 12.5f, 31.0f, 19.0f },
    { "sidechain", 121.0f, 12.5f, 31.0f, 19.0f },
    { "stepped", 155.0f, 12.5f, 31.0f, 19.0f },
    { "x2", 189.0f, 12.5f, 30.0f, 19.0f },
    { "oversampletype", 238.0f, 12.5f, 55.0f, 19.0f },
    { "ab", 340.0f, 12.0f, 48.0f, 19.0f },
    { "abCopy", 380.0f, 12.0f, 31.0f, 19.0f },
    { "presetBar", 600.0f, 12.0f, 330.0f, 19.0f },
    { "menu", 820.0f, 12.5f, 31.0f, 19.0f },
};
} // namespace PanelLayout
