#include "KnobPainter.h"
#include "ArtStyle.h"
#include "Supersampler.h"

namespace
{
juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
}
} // namespace

void KnobPainter::paintBody (juce::Graphics& g, juce::Point<float> centre, float r)
{
    // Soft shadow cast down and to the right.
    for (int i = 5; i >= 0; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.09f));
        g.fillEllipse (circle (centre.translated (r * 0.04f, r * 0.09f), r * (1.0f + 0.02f * (float) i)));
    }

    // Skirt, lighter towards the light, with a dark rim.
    const auto skirt = circle (centre, r);
    g.setGradientFill ({ juce::Colour (0xff505761), centre.translated (-r * 0.7f, -r * 0.7f), juce::Colour (0xff15171b), centre.translated (r * 0.7f, r * 0.7f), false });
    g.fillEllipse (skirt);
    g.setColour (juce::Colour (0xff09090b));
    g.drawEllipse (skirt.reduced (r * 0.012f), r * 0.024f);

    // Groove, then the cap: a soft dome lit from the top left, with a bevel that catches the light.
    const auto capR = r * 0.76f;
    g.setColour (juce::Colour (0xff0e0f12));
    g.fillEllipse (circle (centre, capR + r * 0.035f));
    const auto cap = circle (centre, capR);
    g.setGradientFill ({ juce::Colour (0xff656c77), centre.translated (-capR * 0.45f, -capR * 0.5f), juce::Colour (0xff22262c), centre.translated (capR * 0.75f, capR * 0.8f), true });
    g.fillEllipse (cap);
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.28f), centre.translated (-capR * 0.7f, -capR * 0.7f), juce::Colours::black.withAlpha (0.25f), centre.translated (capR * 0.7f, capR * 0.7f), false });
    g.drawEllipse (cap.reduced (r * 0.02f), r * 0.035f);
}

void KnobPainter::paintPointer (juce::Graphics& g, juce::Point<float> centre, float r, float angle, juce::Colour accent)
{
    const auto width = std::max (1.5f, r * 0.095f);
    auto stroke = [&] (float from, float to, float thickness, juce::Colour colour)
    {
        juce::Path line;
        line.startNewSubPath (polar (centre, from, angle));
        line.lineTo (polar (centre, to, angle));
        g.setColour (colour);
        g.strokePath (line, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    stroke (r * 0.36f, r * 0.92f, width * 2.0f, accent.withAlpha (0.2f));
    stroke (r * 0.36f, r * 0.92f, width, accent);
    stroke (r * 0.42f, r * 0.70f, width * 0.35f, accent.brighter (0.5f));
}

juce::Image KnobPainter::pointerStrip (int width, int height, int frames, float radius, juce::Colour accent)
{
    return Supersampler::strip (width, height, frames, [=] (juce::Graphics& g, int i)
                                {
        const auto centre = juce::Point<float> ((float) width * 0.5f, (float) height * 0.5f);
        paintPointer (g, centre, radius, angleFor ((float) i / (float) (frames - 1)), accent); });
}
