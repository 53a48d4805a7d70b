/*
 * Tables tie each knob strip and LED ring strip to a slider or ring place in the panel layout, and
 * the methods derive from those places the centres, radii and scale used to draw them. Lookups go
 * by name: knob() scans the knob table, and the ring helpers reach their knob's centre through it.
 * The selector and curve helpers measure label button places against their control's centre.
 */
#include "PanelGeometry.h"
#include "ArtStyle.h"

#include <gui/panel/PanelLayout.h>

namespace
{
const PanelLayout::Place& sliderPlace (const char* name)
{
    return PanelGeometry::place (PanelLayout::sliders, name);
}
} // namespace

const std::vector<PanelGeometry::Knob>& PanelGeometry::knobs()
{
    // The big knobs have knurled skirts; MIX marks its position with a dot, so it is not taken for OUTPUT.
    constexpr auto smooth = KnobPainter::Skirt::smooth, knurled = KnobPainter::Skirt::knurled;
    constexpr auto line = KnobPainter::Pointer::line, dotted = KnobPainter::Pointer::dotted;
    // Fields in order: slider, strip, frame width and height, vertical divisor, width factor,
    // radius share, accent, skirt, pointer. Knobs that share a strip have the same frame size.
    // Built once on first call, so the returned reference stays valid.
    static const std::vector<Knob> table {
        { "attack", "envKnobStrip0", 85, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower, smooth, line },
        { "release", "envKnobStrip0", 85, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower, smooth, line },
        { "amount", "envKnobStrip0", 85, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower, smooth, line },
        { "attack2", "envKnobStrip1", 84, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower, smooth, line },
        { "release2", "envKnobStrip1", 84, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower, smooth, line },
        { "amount2", "envKnobStrip1", 84, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower, smooth, line },
        { "lcutres", "resKnobStrip0", 102, 102, 2.5f, 1.0f, 0.86f, ArtStyle::hpf, smooth, line },
        { "hcutres", "resKnobStrip1", 102, 102, 2.5f, 1.0f, 0.86f, ArtStyle::lpf, smooth, line },
        { "mix", "outMixKnobStrip0", 116, 116, 2.2f, 1.0f, 0.86f, ArtStyle::master, knurled, dotted },
        { "moutvol", "outMixKnobStrip1", 116, 116, 2.2f, 1.0f, 0.86f, ArtStyle::master, knurled, line },
        { "drive", "driveKnobStrip", 130, 129, 2.4f, 1.0f, 0.86f, ArtStyle::drive, knurled, line },
        { "lcut", "filterKnobStrip0", 228, 228, 2.4f, 1.0f, 0.80f, ArtStyle::hpf, knurled, line },
        { "np1", "filterKnobStrip1", 228, 228, 2.4f, 1.0f, 0.80f, ArtStyle::band, knurled, line },
        { "np2", "filterKnobStrip2", 227, 228, 2.4f, 1.0f, 0.80f, ArtStyle::band, knurled, line },
        { "hcut", "filterKnobStrip3", 227, 228, 2.4f, 1.0f, 0.80f, ArtStyle::lpf, knurled, line },
        { "wetdly", "delayKnobStrip", 29, 28, 2.8f, 0.6f, 0.86f, ArtStyle::master, smooth, line },
        { "envtunelowcut", "delayKnobStrip", 29, 28, 2.8f, 0.6f, 0.86f, ArtStyle::master, smooth, line },
        { "envtunehighcut", "delayKnobStrip", 29, 28, 2.8f, 0.6f, 0.86f, ArtStyle::master, smooth, line },
    };
    return table;
}

const std::vector<PanelGeometry::Ring>& PanelGeometry::rings()
{
    // np1Ring and np2Ring share one strip; only lpfRing counts from the end.
    static const std::vector<Ring> table {
        { "hpfRing", "lcut", "ledRingStrip0", 280, 261, 50.5f, 57.0f, 29, ArtStyle::hpf, false },
        { "lpfRing", "hcut", "ledRingStrip1", 280, 261, 50.5f, 57.0f, 29, ArtStyle::lpf, true },
        { "np1Ring", "np1", "ledRingStrip2", 280, 261, 50.5f, 57.0f, 29, ArtStyle::band, false },
        { "np2Ring", "np2", "ledRingStrip2", 280, 261, 50.5f, 57.0f, 29, ArtStyle::band, false },
        { "driveRing", "drive", "ledRingStrip4", 194, 175, 31.5f, 36.5f, 23, ArtStyle::drive, false },
    };
    return table;
}

// Compares names as strings; an unknown name asserts in debug builds and falls back to the first
// knob.
const PanelGeometry::Knob& PanelGeometry::knob (const char* slider)
{
    for (auto& k : knobs())
        if (juce::String (slider) == k.slider)
            return k;
    jassertfalse;
    return knobs().front();
}

juce::Point<float> PanelGeometry::knobCentre (const Knob& knob)
{
    auto& p = sliderPlace (knob.slider);
    // With a slider 100 high and divisor 2.5, the centre sits 40 below the slider's top, which is
    // 10 above its centre.
    return { p.centreX, p.centreY - p.height * 0.5f + p.height / knob.verticalDivisor };
}

float PanelGeometry::frameScale (const Knob& knob)
{
    // For example, a slider 114 units wide with width factor 1.0 under a 228-pixel frame gives 2
    // pixels per unit.
    return (float) knob.frameWidth / (sliderPlace (knob.slider).width * knob.widthFactor);
}

float PanelGeometry::knobRadius (const Knob& knob)
{
    // Half the smaller frame side times the radius share gives pixels, for example 228 * 0.5 *
    // 0.80 = 91.2 for lcut; dividing by frameScale turns that into design units.
    return (float) std::min (knob.frameWidth, knob.frameHeight) * 0.5f * knob.radius / frameScale (knob);
}

juce::Point<float> PanelGeometry::ringCentre (const Ring& ring)
{
    return knobCentre (knob (ring.knob));
}

juce::Point<float> PanelGeometry::ringCentreInFrame (const Ring& ring)
{
    auto& ringPlace = place (PanelLayout::rings, ring.ring);
    const auto scale = (float) ring.frameWidth / ringPlace.width;
    const auto offset = ringCentre (ring) - juce::Point<float> (ringPlace.centreX, ringPlace.centreY);
    // The knob's offset from the ring place's centre is scaled to pixels and added to the frame
    // centre, so a ring place that is not centred on its knob shifts the ring within the frame.
    return juce::Point<float> ((float) ring.frameWidth * 0.5f, (float) ring.frameHeight * 0.5f) + offset * scale;
}

std::array<float, 3> PanelGeometry::selectorPositions()
{
    struct Selector
    {
        const char* slider;
        const char* labels[3];
    };
    static const Selector selectors[] = {
        { "lcslope", { "hpfSlope0", "hpfSlope1", "hpfSlope2" } },
        { "hcslope", { "lpfSlope0", "lpfSlope1", "lpfSlope2" } },
        { "range1", { "rng1Range0", "rng1Range1", "rng1Range2" } },
        { "range2", { "rng2Range0", "rng2Range1", "rng2Range2" } },
        { "envsp1", { "ef1Speed0", "ef1Speed1", "ef1Speed2" } },
        { "envsp2", { "ef2Speed0", "ef2Speed1", "ef2Speed2" } },
    };
    std::array<float, 3> sums {};
    for (auto& s : selectors)
        for (size_t i = 0; i < 3; ++i)
            sums[i] += place (PanelLayout::labelButtons, s.labels[i]).centreX - sliderPlace (s.slider).centreX;
    for (auto& v : sums)
        v /= (float) std::size (selectors);
    return sums;
}

std::array<float, 6> PanelGeometry::curveAngles (int band)
{
    auto& centre = sliderPlace (band == 1 ? "np1st" : "np2st");
    std::array<float, 6> angles {};
    for (size_t i = 0; i < 6; ++i)
    {
        // Names run np1Curve0..5 or np2Curve0..5; any band other than 1 uses the np2 names.
        auto& glyph = place (PanelLayout::labelButtons, (juce::String (band == 1 ? "np1Curve" : "np2Curve") + juce::String ((int) i)).toRawUTF8());
        // atan2 (dx, -dy) measures clockwise from 12 o'clock with y growing downward, as
        // KnobPainter::polar does; a glyph straight to the right gives pi / 2.
        angles[i] = std::atan2 (glyph.centreX - centre.centreX, centre.centreY - glyph.centreY);
    }
    return angles;
}
