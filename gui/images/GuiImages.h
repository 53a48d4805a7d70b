#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's pictures: PNG files compiled into the plug-in. Each entry holds the address and length of one
    file's bytes. The editor draws them through the PictureStore, which decodes them at the size they are
    shown; nothing is read from disk at run time. */
namespace GuiImages
{
struct EmbeddedPng
{
    const void* data;
    int size;

    /** The picture decoded afresh at its stored size; an empty image when the bytes cannot be decoded. */
    juce::Image load() const;
};

// Knob and selector strips.
extern const EmbeddedPng driveKnobStrip, envRouteStrip0, envRouteStrip1, envKnobStrip0, envKnobStrip1,
    resKnobStrip0, resKnobStrip1, outMixKnobStrip0, outMixKnobStrip1, threeStateStrip, filterKnobStrip0,
    filterKnobStrip1, filterKnobStrip2, filterKnobStrip3, delayKnobStrip, peakNotchStrip0, peakNotchStrip1,
    peakNotchOverlay;

// LED ring strips (no strip 3: the two notch/peak rings share strip 2).
extern const EmbeddedPng ledRingStrip0, ledRingStrip1, ledRingStrip2, ledRingStrip4;

// Two-frame switch strips (off, on), by what they show. Each value indexes buttonStrips; the embedded files
// keep their numbered names (buttonStrip0 .. buttonStrip14).
enum class SwitchStrip
{
    panelBypass, // the panel's large power key
    topRowBypass, // the top row's small power key
    overdrive,
    lowPass, // round switches in their section's colour
    band,
    follower,
    highPass,
    wetPhase, // the top row's keys
    dryPhase,
    sidechain,
    stepped,
    menu,
    mu,
    band1Shape, // band-pass / bell segments
    band2Shape,
    count
};
extern const EmbeddedPng buttonStrips[(size_t) SwitchStrip::count];

inline const EmbeddedPng& switchStrip (SwitchStrip strip) { return buttonStrips[(size_t) strip]; }

// A/B buttons: wide on, wide off (slot A / slot B active), then the narrow copy buttons:
// copy towards B on, off, copy towards A on, off.
enum AbButtonImage
{
    abWideOn,
    abWideOff,
    abCopyToBOn,
    abCopyToBOff,
    abCopyToAOn,
    abCopyToAOff,
    numAbButtonImages
};
extern const EmbeddedPng abButtonImages[numAbButtonImages];

// Oversampling type selector, one picture per value 0, 1, 2; oversampling switch on, off.
extern const EmbeddedPng oversamplingTypeImages[3];
extern const EmbeddedPng oversamplingButtonOn, oversamplingButtonOff;

// Preset bar.
extern const EmbeddedPng redDotImage, saveImage, saveHoverImage, saveAsImage, saveAsHoverImage, nextImage,
    nextHoverImage, prevImage, prevHoverImage;

// Whole-window pictures.
extern const EmbeddedPng backgroundImage, aboutLogoImage;
} // namespace GuiImages
