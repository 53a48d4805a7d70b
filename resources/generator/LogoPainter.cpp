#include "LogoPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "RingPainter.h"
#include "Supersampler.h"

juce::Image LogoPainter::logo()
{
    return Supersampler::render (size, size, [] (juce::Graphics& g)
                                 {
        // The About window shows this picture taller than itself: everything stays between rows 80 and 430
        // (a margin inside the window at every size) and left of column 440 (clear of the text).
        const auto centre = juce::Point<float> (236.0f, 204.0f);
        constexpr int leds = 25;

        // The five section accents around the arc, lit as an LED ring would be.
        const juce::Colour accents[] = { ArtStyle::hpf, ArtStyle::band, ArtStyle::drive, ArtStyle::follower, ArtStyle::lpf };
        for (int i = 0; i < 5; ++i)
        {
            RingPainter::Look look { centre, 100.0f, 118.0f, leds, accents[i], false };
            juce::Graphics::ScopedSaveState state (g);
            const auto step = (KnobPainter::endAngle - KnobPainter::startAngle) / (float) leds;
            const auto a0 = KnobPainter::startAngle - step * 0.5f + (float) (i * leds / 5) * step;
            juce::Path wedge;
            wedge.addPieSegment (juce::Rectangle<float> (300.0f, 300.0f).withCentre (centre), a0, a0 + step * (float) (leds / 5), 0.0f);
            g.reduceClipRegion (wedge);
            RingPainter::paintUnlit (g, look);
            RingPainter::paintLit (g, look, (float) leds);
        }

        KnobPainter::paintBody (g, centre, 80.0f, KnobPainter::Skirt::knurled);
        KnobPainter::paintPointer (g, centre, 80.0f, KnobPainter::angleFor (0.62f), ArtStyle::label);

        ArtStyle::drawSpacedText (g, "CORVANE", { 236.0f, 342.0f }, ArtStyle::withCapHeight (ArtStyle::font (10.0f, true), 42.0f), 0.14f, ArtStyle::label);
        ArtStyle::drawSpacedText (g, "VANDRELL", { 236.0f, 392.0f }, ArtStyle::withCapHeight (ArtStyle::font (10.0f), 16.0f), 0.45f, ArtStyle::scale); });
}
