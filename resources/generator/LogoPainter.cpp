#include "LogoPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "RingPainter.h"
#include "Supersampler.h"

juce::Image LogoPainter::logo()
{
    return Supersampler::render (size, size, [] (juce::Graphics& g)
                                 {
        const auto centre = juce::Point<float> (256.0f, 196.0f);

        // The five section accents around an arc, lit as an LED ring would be.
        const juce::Colour accents[] = { ArtStyle::hpf, ArtStyle::band, ArtStyle::drive, ArtStyle::follower, ArtStyle::lpf };
        for (int i = 0; i < 5; ++i)
        {
            RingPainter::Look look { centre, 150.0f, 172.0f, accents[i], false };
            juce::Graphics::ScopedSaveState state (g);
            const auto a0 = KnobPainter::startAngle + (float) i * (KnobPainter::endAngle - KnobPainter::startAngle) / 5.0f;
            juce::Path wedge;
            wedge.addPieSegment (juce::Rectangle<float> (400.0f, 400.0f).withCentre (centre), a0, a0 + (KnobPainter::endAngle - KnobPainter::startAngle) / 5.0f, 0.0f);
            g.reduceClipRegion (wedge);
            RingPainter::paintLit (g, look, (float) RingPainter::segments);
        }

        KnobPainter::paintBody (g, centre, 118.0f);
        KnobPainter::paintPointer (g, centre, 118.0f, KnobPainter::angleFor (0.62f), ArtStyle::label);

        ArtStyle::drawSpacedText (g, "CORVANE", { 256.0f, 410.0f }, ArtStyle::font (64.0f, true), 0.14f, ArtStyle::label);
        ArtStyle::drawSpacedText (g, "VANDRELL", { 256.0f, 470.0f }, ArtStyle::font (26.0f), 0.45f, ArtStyle::scale); });
}
