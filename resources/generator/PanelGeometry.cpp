#include "PanelGeometry.h"
#include "ArtStyle.h"

#include <gui/PanelLayout.h>

namespace
{
const PanelLayout::Place& sliderPlace (const char* name)
{
    return PanelGeometry::place (PanelLayout::sliders, name);
}
} // namespace

const std::vector<PanelGeometry::Knob>& PanelGeometry::knobs()
{
    static const std::vector<Knob> table {
        { "attack", "envKnobStrip0", 85, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower },
        { "release", "envKnobStrip0", 85, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower },
        { "amount", "envKnobStrip0", 85, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower },
        { "attack2", "envKnobStrip1", 84, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower },
        { "release2", "envKnobStrip1", 84, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower },
        { "amount2", "envKnobStrip1", 84, 84, 2.5f, 1.0f, 0.86f, ArtStyle::follower },
        { "lcutres", "resKnobStrip0", 102, 102, 2.5f, 1.0f, 0.86f, ArtStyle::hpf },
        { "hcutres", "resKnobStrip1", 102, 102, 2.5f, 1.0f, 0.86f, ArtStyle::lpf },
        { "mix", "outMixKnobStrip0", 116, 116, 2.2f, 1.0f, 0.86f, ArtStyle::master },
        { "moutvol", "outMixKnobStrip1", 116, 116, 2.2f, 1.0f, 0.86f, ArtStyle::master },
        { "drive", "driveKnobStrip", 130, 129, 2.4f, 1.0f, 0.86f, ArtStyle::drive },
        { "lcut", "filterKnobStrip0", 228, 228, 2.4f, 1.0f, 0.80f, ArtStyle::hpf },
        { "np1", "filterKnobStrip1", 228, 228, 2.4f, 1.0f, 0.80f, ArtStyle::band },
        { "np2", "filterKnobStrip2", 227, 228, 2.4f, 1.0f, 0.80f, ArtStyle::band },
        { "hcut", "filterKnobStrip3", 227, 228, 2.4f, 1.0f, 0.80f, ArtStyle::lpf },
        { "wetdly", "delayKnobStrip", 29, 28, 2.8f, 0.6f, 0.86f, ArtStyle::master },
        { "envtunelowcut", "delayKnobStrip", 29, 28, 2.8f, 0.6f, 0.86f, ArtStyle::master },
        { "envtunehighcut", "delayKnobStrip", 29, 28, 2.8f, 0.6f, 0.86f, ArtStyle::master },
    };
    return table;
}

const std::vector<PanelGeometry::Ring>& PanelGeometry::rings()
{
    static const std::vector<Ring> table {
        { "hpfRing", "lcut", "ledRingStrip0", 280, 261, 50.5f, 57.0f, ArtStyle::hpf, false },
        { "lpfRing", "hcut", "ledRingStrip1", 280, 261, 50.5f, 57.0f, ArtStyle::lpf, true },
        { "np1Ring", "np1", "ledRingStrip2", 280, 261, 50.5f, 57.0f, ArtStyle::band, false },
        { "np2Ring", "np2", "ledRingStrip2", 280, 261, 50.5f, 57.0f, ArtStyle::band, false },
        { "driveRing", "drive", "ledRingStrip4", 194, 175, 31.5f, 36.5f, ArtStyle::drive, false },
    };
    return table;
}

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
    return { p.centreX, p.centreY - p.height * 0.5f + p.height / knob.verticalDivisor };
}

float PanelGeometry::frameScale (const Knob& knob)
{
    return (float) knob.frameWidth / (sliderPlace (knob.slider).width * knob.widthFactor);
}

float PanelGeometry::knobRadius (const Knob& knob)
{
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
    return juce::Point<float> ((float) ring.frameWidth * 0.5f, (float) ring.frameHeight * 0.5f) + offset * scale;
}

std::array<float, 3> PanelGeometry::slidePositions()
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

std::array<float, 6> PanelGeometry::curveAngles()
{
    std::array<float, 6> angles {};
    for (size_t i = 0; i < 6; ++i)
    {
        for (auto [selector, prefix] : { std::pair { "np1st", "np1Curve" }, std::pair { "np2st", "np2Curve" } })
        {
            auto& centre = sliderPlace (selector);
            auto& glyph = place (PanelLayout::labelButtons, (juce::String (prefix) + juce::String ((int) i)).toRawUTF8());
            angles[i] += 0.5f * std::atan2 (glyph.centreX - centre.centreX, centre.centreY - glyph.centreY);
        }
    }
    return angles;
}
