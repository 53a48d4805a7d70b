#include "LogoPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "RingPainter.h"
#include "Supersampler.h"

juce::Image LogoPainter::logo()
{
    return Supersampler::render (size, size, [] (juce::Graphics& g)
                                 {
        const auto centre = juce::Point<float> (236.0f, 181.0f);

        // The five section accents around an arc, lit as an LED ring would be.
        const juce::Colour accents[] = { ArtStyle::hpf, ArtStyle::band, ArtStyle::drive, ArtStyle::follower, ArtStyle::lpf };
        for (int i = 0; i < 5; ++i)
        {
            RingPainter::Look look { centre, 122.0f, 142.0f, accents[i], false };
            juce::Graphics::ScopedSaveState state (g);
            const auto a0 = KnobPainter::startAngle + (float) i * (KnobPainter::endAngle - KnobPainter::startAngle) / 5.0f;
            juce::Path wedge;
            wedge.addPieSegment (juce::Rectangle<float> (330.0f, 330.0f).withCentre (centre), a0, a0 + (KnobPainter::endAngle - KnobPainter::startAngle) / 5.0f, 0.0f);
            g.reduceClipRegion (wedge);
            RingPainter::paintLit (g, look, (float) RingPainter::segments);
        }

        KnobPainter::paintBody (g, centre, 96.0f);
        KnobPainter::paintPointer (g, centre, 96.0f, KnobPainter::angleFor (0.62f), ArtStyle::label);

        ArtStyle::drawSpacedText (g, "CORVANE", { 236.0f, 358.0f }, ArtStyle::font (58.0f, true), 0.14f, ArtStyle::label);
        ArtStyle::drawSpacedText (g, "VANDRELL", { 236.0f, 407.0f }, ArtStyle::font (24.0f), 0.45f, ArtStyle::scale); });
}
