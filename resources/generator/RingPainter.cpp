#include "RingPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "Supersampler.h"

namespace
{
juce::Path segmentPath (const RingPainter::Look& look, int s, float grow)
{
    const auto position = look.fromEnd ? RingPainter::segments - 1 - s : s;
    const auto step = (KnobPainter::endAngle - KnobPainter::startAngle) / (float) RingPainter::segments;
    const auto gap = step * 0.32f;
    const auto middleRadius = 0.5f * (look.innerRadius + look.outerRadius);
    const auto growAngle = grow / middleRadius;
    const auto a0 = KnobPainter::startAngle + (float) position * step + gap * 0.5f - growAngle;
    const auto a1 = a0 + step - gap + 2.0f * growAngle;
    juce::Path p;
    p.addCentredArc (look.centre.x, look.centre.y, look.outerRadius + grow, look.outerRadius + grow, 0.0f, a0, a1, true);
    p.addCentredArc (look.centre.x, look.centre.y, look.innerRadius - grow, look.innerRadius - grow, 0.0f, a1, a0, false);
    p.closeSubPath();
    return p;
}
} // namespace

void RingPainter::paintUnlit (juce::Graphics& g, const Look& look)
{
    for (int s = 0; s < segments; ++s)
    {
        g.setColour (ArtStyle::unlit (look.accent));
        g.fillPath (segmentPath (look, s, 0.0f));
    }
}

void RingPainter::paintLit (juce::Graphics& g, const Look& look, float lit)
{
    const auto grow = (look.outerRadius - look.innerRadius) * 0.08f;
    for (int s = 0; s < segments; ++s)
    {
        const auto amount = juce::jlimit (0.0f, 1.0f, lit - (float) s);
        if (amount <= 0.0f)
            break;
        const auto segment = segmentPath (look, s, grow);
        const auto unlit = ArtStyle::unlit (look.accent);
        g.setColour (unlit.interpolatedWith (look.accent, amount));
        g.fillPath (segment);
    }
}

juce::Image RingPainter::strip (int width, int height, int frames, const Look& look)
{
    return Supersampler::strip (width, height, frames, [=] (juce::Graphics& g, int i)
                                { paintLit (g, look, (float) segments * (float) i / (float) (frames - 1)); });
}
