#include "KnobPainter.h"
#include "ArtStyle.h"
#include "Supersampler.h"

void KnobPainter::paint (juce::Graphics& g, juce::Rectangle<float> area, float proportion, juce::Colour accent)
{
    const auto centre = area.getCentre();
    const auto r = std::min (area.getWidth(), area.getHeight()) * 0.5f * 0.86f;
    auto circle = [centre] (float radius, juce::Point<float> offset = {})
    {
        return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre + offset);
    };

    // Soft shadow cast down and to the right.
    for (int i = 6; i >= 1; --i)
    {
        const auto spread = (float) i * r * 0.018f;
        g.setColour (juce::Colours::black.withAlpha (0.07f));
        g.fillEllipse (circle (r + spread, { r * 0.03f, r * 0.07f }));
    }

    // Skirt: the knurled outer body, lighter towards the light.
    const auto skirt = circle (r);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a5059), skirt.getTopLeft(), juce::Colour (0xff121417), skirt.getBottomRight(), false));
    g.fillEllipse (skirt);
    g.setColour (juce::Colour (0xff0b0c0e));
    g.drawEllipse (skirt.reduced (0.5f), 1.0f);

    // Cap with a soft radial light from the top left, and a fine bevel.
    const auto capR = r * 0.80f;
    const auto cap = circle (capR);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a616b), centre + juce::Point<float> (-capR * 0.45f, -capR * 0.55f), juce::Colour (0xff23272d), centre + juce::Point<float> (capR * 0.6f, capR * 0.75f), true));
    g.fillEllipse (cap);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), cap.getTopLeft(), juce::Colours::black.withAlpha (0.35f), cap.getBottomRight(), false));
    g.drawEllipse (cap.reduced (0.5f), std::max (1.0f, r * 0.025f));

    // Pointer: an accent line from near the centre to the rim, with a faint glow.
    const auto angle = angleFor (proportion);
    const auto inner = polar (centre, r * 0.30f, angle), outer = polar (centre, r * 0.93f, angle);
    const auto width = std::max (1.6f, r * 0.085f);
    g.setColour (accent.withAlpha (0.25f));
    g.drawLine ({ inner, outer }, width * 2.2f);
    g.setColour (accent);
    g.drawLine ({ inner, outer }, width);
    g.setColour (accent.brighter (0.6f));
    g.fillEllipse (juce::Rectangle<float> (width * 0.8f, width * 0.8f).withCentre (polar (centre, r * 0.86f, angle)));
}

juce::Image KnobPainter::strip (int width, int height, int frames, juce::Colour accent)
{
    return Supersampler::strip (width, height, frames, [=] (juce::Graphics& g, int i)
                                { paint (g, juce::Rectangle<float> ((float) width, (float) height), (float) i / (float) (frames - 1), accent); });
}
