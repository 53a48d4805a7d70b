#include "SwitchPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "Supersampler.h"

namespace
{
void paintLamp (juce::Graphics& g, juce::Rectangle<float> lamp, bool on, juce::Colour accent)
{
    if (on)
    {
        for (int i = 4; i >= 1; --i)
        {
            g.setColour (accent.withAlpha (0.12f));
            g.fillEllipse (lamp.expanded ((float) i * lamp.getWidth() * 0.12f));
        }
        g.setGradientFill (juce::ColourGradient (accent.brighter (0.8f), lamp.getCentre().translated (-lamp.getWidth() * 0.15f, -lamp.getHeight() * 0.2f), accent, lamp.getBottomRight(), true));
    }
    else
    {
        g.setColour (ArtStyle::unlit (accent).darker (0.3f));
    }
    g.fillEllipse (lamp);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (lamp, std::max (0.6f, lamp.getWidth() * 0.06f));
}
} // namespace

juce::Image SwitchPainter::roundStrip (int size, juce::Colour accent)
{
    return Supersampler::strip (size, size, 2, [=] (juce::Graphics& g, int frame)
                                {
        const auto area = juce::Rectangle<float> ((float) size, (float) size);
        const auto r = (float) size * 0.5f * 0.84f;
        const auto body = juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (area.getCentre());
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse (body.translated (r * 0.04f, r * 0.1f).expanded (r * 0.06f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4b525c), body.getTopLeft(), juce::Colour (0xff17191d), body.getBottomRight(), false));
        g.fillEllipse (body);
        g.setColour (juce::Colour (0xff0b0c0e));
        g.drawEllipse (body, r * 0.05f);
        paintLamp (g, body.reduced (r * 0.42f), frame == 1, accent); });
}

void SwitchPainter::paintKey (juce::Graphics& g, juce::Rectangle<float> area, bool on, const juce::String& legend, juce::Colour accent)
{
    const auto h = area.getHeight();
    const auto body = area.reduced (h * 0.06f);
    const auto corner = h * 0.14f;
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (body.translated (0.0f, h * 0.03f), corner);
    g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xff3c424b : 0xff343941), body.getTopLeft(), juce::Colour (0xff1c1f24), body.getBottomLeft(), false));
    g.fillRoundedRectangle (body, corner);
    g.setColour (juce::Colour (0xff0b0c0e));
    g.drawRoundedRectangle (body, corner, std::max (0.8f, h * 0.03f));
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawLine (body.getX() + corner, body.getY() + h * 0.03f, body.getRight() - corner, body.getY() + h * 0.03f, std::max (0.6f, h * 0.02f));

    const auto text = on ? accent.brighter (0.3f) : ArtStyle::scale;
    if (on)
    {
        g.setColour (accent.withAlpha (0.18f));
        g.fillRoundedRectangle (body.reduced (h * 0.08f), corner);
    }
    g.setColour (text);
    g.setFont (ArtStyle::condensedFont (h * 0.42f, true));
    g.drawFittedText (legend, body.reduced (h * 0.1f, 0.0f).toNearestInt(), juce::Justification::centred, 1, 0.7f);
}

juce::Image SwitchPainter::keyStrip (int width, int height, const juce::String& legend, juce::Colour accent)
{
    return Supersampler::strip (width, height, 2, [=] (juce::Graphics& g, int frame)
                                { paintKey (g, juce::Rectangle<float> ((float) width, (float) height), frame == 1, legend, accent); });
}

juce::Image SwitchPainter::selectorStrip (int width, int height, int positions, juce::Colour accent, const Glyph& glyph)
{
    return Supersampler::strip (width, height, positions, [=] (juce::Graphics& g, int frame)
                                {
        const auto area = juce::Rectangle<float> ((float) width, (float) height);
        const auto proportion = positions > 1 ? (float) frame / (float) (positions - 1) : 0.0f;
        const auto knobArea = area.withSizeKeepingCentre (std::min (area.getWidth(), area.getHeight()), std::min (area.getWidth(), area.getHeight()));
        KnobPainter::paint (g, knobArea, proportion, accent);
        if (glyph)
            glyph (g, area, frame); });
}

juce::Image SwitchPainter::selectorHalo (int size, juce::Colour accent)
{
    return Supersampler::render (size, size, [=] (juce::Graphics& g)
                                 {
        const auto c = juce::Point<float> ((float) size * 0.5f, (float) size * 0.5f);
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.45f), c, accent.withAlpha (0.0f), c.translated ((float) size * 0.5f, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> ((float) size, (float) size)); });
}
