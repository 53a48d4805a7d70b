#include "RingPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "Supersampler.h"

namespace
{
juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
}

juce::Point<float> ledCentre (const RingPainter::Look& look, int led)
{
    const auto position = look.fromEnd ? look.leds - 1 - led : led;
    const auto angle = KnobPainter::angleFor ((float) position / (float) (look.leds - 1));
    return KnobPainter::polar (look.centre, 0.5f * (look.innerRadius + look.outerRadius), angle);
}

float ledRadius (const RingPainter::Look& look)
{
    return 0.42f * (look.outerRadius - look.innerRadius);
}
} // namespace

void RingPainter::paintUnlit (juce::Graphics& g, const Look& look)
{
    const auto r = ledRadius (look);
    const auto lens = ArtStyle::unlit (look.accent);
    for (int led = 0; led < look.leds; ++led)
    {
        const auto c = ledCentre (look, led);
        // A bezel sunk into the plate: dark above, catching a little light below.
        g.setGradientFill ({ juce::Colour (0xff0b0c0e), c.translated (0.0f, -r), juce::Colour (0xff3b414a), c.translated (0.0f, r * 1.3f), false });
        g.fillEllipse (circle (c, r * 1.3f));
        // The dark lens: a dome of the accent at low strength, with a small reflection of the light.
        g.setGradientFill ({ lens.brighter (0.35f), c.translated (-r * 0.35f, -r * 0.4f), lens.darker (0.5f), c.translated (r * 0.6f, r * 0.7f), true });
        g.fillEllipse (circle (c, r));
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.fillEllipse (circle (c.translated (-r * 0.35f, -r * 0.38f), r * 0.28f));
    }
}

void RingPainter::paintLit (juce::Graphics& g, const Look& look, float lit)
{
    const auto r = ledRadius (look);
    const auto unlit = ArtStyle::unlit (look.accent);
    for (int led = 0; led < look.leds; ++led)
    {
        const auto amount = juce::jlimit (0.0f, 1.0f, lit - (float) led);
        if (amount <= 0.0f)
            break;
        const auto c = ledCentre (look, led);

        // The glow spills over the plate around the lens.
        const auto glow = r * 2.6f;
        g.setGradientFill ({ look.accent.withAlpha (0.42f * amount), c, look.accent.withAlpha (0.0f), c.translated (glow, 0.0f), true });
        g.fillEllipse (circle (c, glow));

        // The lens itself, slightly larger than the dark one it covers: a hot centre fading to the accent.
        const auto hot = look.accent.interpolatedWith (juce::Colours::white, 0.55f);
        g.setGradientFill ({ unlit.interpolatedWith (hot, amount), c.translated (-r * 0.15f, -r * 0.2f), unlit.interpolatedWith (look.accent, amount), c.translated (r * 0.9f, 0.0f), true });
        g.fillEllipse (circle (c, r + 0.6f));
        g.setColour (juce::Colours::white.withAlpha (0.35f * amount));
        g.fillEllipse (circle (c.translated (-r * 0.3f, -r * 0.33f), r * 0.25f));
    }
}

juce::Image RingPainter::strip (int width, int height, int frames, const Look& look)
{
    return Supersampler::strip (width, height, frames, [=] (juce::Graphics& g, int i)
                                { paintLit (g, look, (float) look.leds * (float) i / (float) (frames - 1)); });
}
