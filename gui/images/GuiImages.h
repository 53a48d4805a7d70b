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

    /** The picture decoded afresh at its stored size, on this thread (PngDecoder); an empty image when the
        bytes cannot be decoded. */
    juce::Image load() const;
};

// The strips of the looks that draw every control they serve from the same strip, and the curve selectors' glow.
extern const EmbeddedPng driveKnobStrip, threeStateStrip, delayKnobStrip, peakNotchOverlay;

// Families of strips, one strip for each section a look serves, named by what they show. Each family's values
// index its table; the embedded files keep their numbered names (envKnobStrip0, filterKnobStrip0,
// ledRingStrip4 ...), given beside each value.
enum class FollowerKnobStrip // attack, release and amount
{
    follower1, // envKnobStrip0
    follower2, // envKnobStrip1
    count
};
extern const EmbeddedPng followerKnobStrips[(size_t) FollowerKnobStrip::count];

enum class FollowerRouteStrip // the two-position routing selectors
{
    follower1, // envRouteStrip0
    follower2, // envRouteStrip1
    count
};
extern const EmbeddedPng followerRouteStrips[(size_t) FollowerRouteStrip::count];

enum class CurveSelectorStrip // the bands' six-position curve selectors
{
    band1, // peakNotchStrip0
    band2, // peakNotchStrip1
    count
};
extern const EmbeddedPng curveSelectorStrips[(size_t) CurveSelectorStrip::count];

enum class FilterKnobStrip // the large frequency knobs
{
    highPass, // filterKnobStrip0
    band1, // filterKnobStrip1
    band2, // filterKnobStrip2
    lowPass, // filterKnobStrip3
    count
};
extern const EmbeddedPng filterKnobStrips[(size_t) FilterKnobStrip::count];

enum class ResonanceKnobStrip
{
    highPass, // resKnobStrip0
    lowPass, // resKnobStrip1
    count
};
extern const EmbeddedPng resonanceKnobStrips[(size_t) ResonanceKnobStrip::count];

enum class OutMixKnobStrip
{
    mix, // outMixKnobStrip0
    outputVolume, // outMixKnobStrip1
    count
};
extern const EmbeddedPng outMixKnobStrips[(size_t) OutMixKnobStrip::count];

enum class LedRingStrip
{
    highPass, // ledRingStrip0
    lowPass, // ledRingStrip1
    band, // ledRingStrip2, for both bands
    drive, // ledRingStrip4
    count
};
extern const EmbeddedPng ledRingStrips[(size_t) LedRingStrip::count];

constexpr const EmbeddedPng& followerKnobStrip (FollowerKnobStrip s) { return followerKnobStrips[(size_t) s]; }
constexpr const EmbeddedPng& followerRouteStrip (FollowerRouteStrip s) { return followerRouteStrips[(size_t) s]; }
constexpr const EmbeddedPng& curveSelectorStrip (CurveSelectorStrip s) { return curveSelectorStrips[(size_t) s]; }
constexpr const EmbeddedPng& filterKnobStrip (FilterKnobStrip s) { return filterKnobStrips[(size_t) s]; }
constexpr const EmbeddedPng& resonanceKnobStrip (ResonanceKnobStrip s) { return resonanceKnobStrips[(size_t) s]; }
constexpr const EmbeddedPng& outMixKnobStrip (OutMixKnobStrip s) { return outMixKnobStrips[(size_t) s]; }
constexpr const EmbeddedPng& ledRingStrip (LedRingStrip s) { return ledRingStrips[(size_t) s]; }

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
