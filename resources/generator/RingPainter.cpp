#include "RingPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "Supersampler.h"

namespace
{
void paintRing (juce::Graphics& g, float lit, const RingPainter::Look& look)
{
    const auto step = (KnobPainter::endAngle - KnobPainter::startAngle) / (float) look.segments;
    const auto gap = step * 0.28f;
    const auto dark = ArtStyle::unlit (look.accent);

    for (int s = 0; s < look.segments; ++s)
    {
        const auto position = look.fromEnd ? look.segments - 1 - s : s;
        const auto a0 = KnobPainter::startAngle + (float) position * step + gap * 0.5f;
        const auto a1 = a0 + step - gap;
        juce::Path segment;
        segment.addCentredArc (look.centre.x, look.centre.y, look.outerRadius, look.outerRadius, 0.0f, a0, a1, true);
        segment.addCentredArc (look.centre.x, look.centre.y, look.innerRadius, look.innerRadius, 0.0f, a1, a0, false);
        segment.closeSubPath();

        const auto amount = juce::jlimit (0.0f, 1.0f, lit - (float) s);
        g.setColour (dark);
        g.fillPath (segment);
        if (amount > 0.0f)
        {
            const auto glow = (look.outerRadius - look.innerRadius) * 0.35f;
            g.setColour (look.accent.withAlpha (0.22f * amount));
            g.strokePath (segment, juce::PathStrokeType (glow, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (look.accent.withAlpha (amount));
            g.fillPath (segment);
        }
    }
}
} // namespace

juce::Image RingPainter::strip (int width, int height, int frames, const Look& look)
{
    return Supersampler::strip (width, height, frames, [=] (juce::Graphics& g, int i)
                                { paintRing (g, (float) look.segments * (float) i / (float) (frames - 1), look); });
}
