/*
 * Defines the addresses and lengths of the editor's embedded PNG files, grouped into tables that
 * the header's enums index, and decodes one of them on request. Every entry is built by the same
 * macro from the binary-data symbols of the file with that name. The order of each table's
 * initialisers must follow its enum's values, since the lookup functions index the tables by those
 * values.
 */
#include "gui/images/GuiImages.h"

#include "gui/images/PngDecoder.h"

#include <CorvaneImages.h>

// Each picture is one PNG file of resources/images, compiled in by juce_add_binary_data.
#define CORVANE_PNG(name) \
    GuiImages::EmbeddedPng { CorvaneImages::name##_png, CorvaneImages::name##_pngSize }

namespace GuiImages
{
// Decodes on every call; nothing here keeps the result, so callers that draw often keep the image
// themselves.
juce::Image EmbeddedPng::load() const { return PngDecoder::decodeWhole (*this); }

const EmbeddedPng driveKnobStrip = CORVANE_PNG (driveKnobStrip), threeStateStrip = CORVANE_PNG (threeStateStrip),
                  delayKnobStrip = CORVANE_PNG (delayKnobStrip), peakNotchOverlay = CORVANE_PNG (peakNotchOverlay);

// Each table is sized by its enum's count, so an extra initialiser does not compile, while a
// missing one leaves a trailing entry with a null address and zero size.
const EmbeddedPng followerKnobStrips[(size_t) FollowerKnobStrip::count] = {
    CORVANE_PNG (envKnobStrip0),
    CORVANE_PNG (envKnobStrip1),
};

const EmbeddedPng followerRouteStrips[(size_t) FollowerRouteStrip::count] = {
    CORVANE_PNG (envRouteStrip0),
    CORVANE_PNG (envRouteStrip1),
};

const EmbeddedPng curveSelectorStrips[(size_t) CurveSelectorStrip::count] = {
    CORVANE_PNG (peakNotchStrip0),
    CORVANE_PNG (peakNotchStrip1),
};

const EmbeddedPng filterKnobStrips[(size_t) FilterKnobStrip::count] = {
    CORVANE_PNG (filterKnobStrip0),
    CORVANE_PNG (filterKnobStrip1),
    CORVANE_PNG (filterKnobStrip2),
    CORVANE_PNG (filterKnobStrip3),
};

const EmbeddedPng resonanceKnobStrips[(size_t) ResonanceKnobStrip::count] = {
    CORVANE_PNG (resKnobStrip0),
    CORVANE_PNG (resKnobStrip1),
};

const EmbeddedPng outMixKnobStrips[(size_t) OutMixKnobStrip::count] = {
    CORVANE_PNG (outMixKnobStrip0),
    CORVANE_PNG (outMixKnobStrip1),
};

// Four entries for four values: ledRingStrip4 sits at the drive value, index 3.
const EmbeddedPng ledRingStrips[(size_t) LedRingStrip::count] = {
    CORVANE_PNG (ledRingStrip0),
    CORVANE_PNG (ledRingStrip1),
    CORVANE_PNG (ledRingStrip2),
    CORVANE_PNG (ledRingStrip4),
};

// Fifteen strips in SwitchStrip order, from panelBypass at index 0 to band2Shape at index 14.
const EmbeddedPng buttonStrips[(size_t) SwitchStrip::count] = {
    CORVANE_PNG (buttonStrip0),
    CORVANE_PNG (buttonStrip1),
    CORVANE_PNG (buttonStrip2),
    CORVANE_PNG (buttonStrip3),
    CORVANE_PNG (buttonStrip4),
    CORVANE_PNG (buttonStrip5),
    CORVANE_PNG (buttonStrip6),
    CORVANE_PNG (buttonStrip7),
    CORVANE_PNG (buttonStrip8),
    CORVANE_PNG (buttonStrip9),
    CORVANE_PNG (buttonStrip10),
    CORVANE_PNG (buttonStrip11),
    CORVANE_PNG (buttonStrip12),
    CORVANE_PNG (buttonStrip13),
    CORVANE_PNG (buttonStrip14),
};

// Ordered as AbButtonImage: each button's on picture comes just before its off picture.
const EmbeddedPng abButtonImages[numAbButtonImages] = {
    CORVANE_PNG (abWideOn),
    CORVANE_PNG (abWideOff),
    CORVANE_PNG (abCopyToBOn),
    CORVANE_PNG (abCopyToBOff),
    CORVANE_PNG (abCopyToAOn),
    CORVANE_PNG (abCopyToAOff),
};

// Indexed directly by the oversampling type value, 0 to 2.
const EmbeddedPng oversamplingTypeImages[3] = {
    CORVANE_PNG (oversamplingType0),
    CORVANE_PNG (oversamplingType1),
    CORVANE_PNG (oversamplingType2),
};
const EmbeddedPng oversamplingButtonOn = CORVANE_PNG (oversamplingButtonOn),
                  oversamplingButtonOff = CORVANE_PNG (oversamplingButtonOff);

const EmbeddedPng redDotImage = CORVANE_PNG (redDot), saveImage = CORVANE_PNG (save),
                  saveHoverImage = CORVANE_PNG (saveHover), saveAsImage = CORVANE_PNG (saveAs),
                  saveAsHoverImage = CORVANE_PNG (saveAsHover), nextImage = CORVANE_PNG (next),
                  nextHoverImage = CORVANE_PNG (nextHover), prevImage = CORVANE_PNG (prev),
                  prevHoverImage = CORVANE_PNG (prevHover);

const EmbeddedPng backgroundImage = CORVANE_PNG (background), aboutLogoImage = CORVANE_PNG (aboutLogo);
} // namespace GuiImages
