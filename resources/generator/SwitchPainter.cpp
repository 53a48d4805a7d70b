#include "SwitchPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "PanelGeometry.h"
#include "Supersampler.h"

namespace
{
juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
}

void paintGlow (juce::Graphics& g, juce::Rectangle<float> lamp, juce::Colour accent, float spread)
{
    for (int i = 4; i >= 1; --i)
    {
        g.setColour (accent.withAlpha (0.09f));
        g.fillEllipse (lamp.expanded ((float) i * spread));
    }
}

void paintPowerIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre();
    const auto r = std::min (area.getWidth(), area.getHeight()) * 0.42f;
    const auto stroke = r * 0.26f;
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, r, r, 0.0f, 0.22f * juce::MathConstants<float>::pi * 1.6f, juce::MathConstants<float>::twoPi - 0.22f * juce::MathConstants<float>::pi * 1.6f, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine (c.x, c.y - r * 1.15f, c.x, c.y - r * 0.2f, stroke);
}

void paintMenuIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre();
    const auto w = std::min (area.getWidth(), area.getHeight() * 1.6f) * 0.5f;
    const auto stroke = area.getHeight() * 0.11f;
    g.setColour (colour);
    for (int i = -1; i <= 1; ++i)
    {
        const auto y = c.y + (float) i * area.getHeight() * 0.26f;
        g.drawLine (c.x - w * 0.5f, y, c.x + w * 0.5f, y, stroke);
    }
}
} // namespace

juce::Image SwitchPainter::roundStrip (int size, juce::Colour accent)
{
    return Supersampler::strip (size, size, 2, [=] (juce::Graphics& g, int frame)
                                {
        const auto c = juce::Point<float> ((float) size * 0.5f, (float) size * 0.5f);
        const auto r = (float) size * 0.5f * 0.80f;
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse (circle (c.translated (r * 0.05f, r * 0.1f), r * 1.04f));
        g.setGradientFill ({ juce::Colour (0xff4f5660), c.translated (-r * 0.7f, -r * 0.7f), juce::Colour (0xff16181c), c.translated (r * 0.7f, r * 0.7f), false });
        g.fillEllipse (circle (c, r));
        g.setColour (juce::Colour (0xff09090b));
        g.drawEllipse (circle (c, r).reduced (r * 0.03f), r * 0.06f);

        const auto lamp = circle (c, r * 0.5f);
        if (frame == 1)
        {
            paintGlow (g, lamp, accent, r * 0.08f);
            g.setGradientFill ({ accent.brighter (0.9f), c.translated (-r * 0.15f, -r * 0.2f), accent, c.translated (r * 0.5f, r * 0.5f), true });
        }
        else
        {
            g.setColour (ArtStyle::unlit (accent).darker (0.4f));
        }
        g.fillEllipse (lamp);
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawEllipse (lamp, r * 0.06f); });
}

juce::Rectangle<float> SwitchPainter::paintCase (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom, bool raised)
{
    const auto h = area.getHeight();
    const auto body = area.reduced (h * 0.05f, h * 0.07f);
    const auto corner = h * 0.14f;
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (body.translated (0.0f, h * 0.035f), corner);
    g.setGradientFill ({ top, 0.0f, body.getY(), bottom, 0.0f, body.getBottom(), false });
    g.fillRoundedRectangle (body, corner);
    g.setColour (juce::Colour (0xff0a0b0d));
    g.drawRoundedRectangle (body, corner, h * 0.035f);
    if (raised)
    {
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawLine (body.getX() + corner, body.getY() + h * 0.04f, body.getRight() - corner, body.getY() + h * 0.04f, h * 0.025f);
    }
    return body;
}

void SwitchPainter::paintKey (juce::Graphics& g, juce::Rectangle<float> area, bool on, const juce::String& legend, Icon icon, juce::Colour accent)
{
    const auto h = area.getHeight();
    const auto body = paintCase (g, area, juce::Colour (on ? 0xff3d434c : 0xff363b43), juce::Colour (on ? 0xff24282e : 0xff1d2025), true);

    // The lamp line along the bottom of the key, glowing when on.
    const auto lamp = juce::Rectangle<float> (body.getWidth() * 0.5f, h * 0.06f).withCentre ({ body.getCentreX(), body.getBottom() - h * 0.13f });
    if (on)
    {
        g.setColour (accent.withAlpha (0.25f));
        g.fillRoundedRectangle (lamp.expanded (h * 0.05f), h * 0.06f);
    }
    g.setColour (on ? accent : ArtStyle::unlit (accent).darker (0.2f));
    g.fillRoundedRectangle (lamp, h * 0.03f);

    const auto ink = on ? accent.brighter (0.35f) : ArtStyle::scale.darker (0.15f);
    const auto face = body.withTrimmedBottom (h * 0.16f);
    if (icon == Icon::power)
        paintPowerIcon (g, face.reduced (0.0f, h * 0.16f), ink);
    else if (icon == Icon::menu)
        paintMenuIcon (g, face.reduced (0.0f, h * 0.18f), ink);
    else
    {
        // As large as the key allows: the top-row keys are drawn at half this size.
        auto font = ArtStyle::condensedFont (h * 0.46f, true);
        const auto room = face.getWidth() - h * 0.3f;
        if (const auto w = font.getStringWidthFloat (legend); w > room)
            font = font.withHeight (font.getHeight() * room / w);
        g.setColour (ink);
        g.setFont (font);
        g.drawText (legend, face, juce::Justification::centred);
    }
}

juce::Image SwitchPainter::keyStrip (int width, int frameHeight, const juce::String& legend, Icon icon, juce::Colour accent)
{
    return Supersampler::strip (width, frameHeight, 2, [=] (juce::Graphics& g, int frame)
                                { paintKey (g, juce::Rectangle<float> ((float) width, (float) frameHeight), frame == 1, legend, icon, accent); });
}

juce::Image SwitchPainter::segmentStrip (int width, int frameHeight, const juce::String& left, const juce::String& right, juce::Colour accent)
{
    return Supersampler::strip (width, frameHeight, 2, [=] (juce::Graphics& g, int frame)
                                {
        const auto h = (float) frameHeight;
        const auto body = juce::Rectangle<float> ((float) width, h).reduced (h * 0.08f, h * 0.1f);
        const auto corner = body.getHeight() * 0.5f;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (body.translated (0.0f, h * 0.04f), corner);
        g.setColour (juce::Colour (0xff15171b));
        g.fillRoundedRectangle (body, corner);

        // The selected half is a raised, lit pad; the other stays in the dark track.
        auto pad = body.reduced (h * 0.07f);
        pad = frame == 0 ? pad.withWidth (pad.getWidth() * 0.5f) : pad.withTrimmedLeft (pad.getWidth() * 0.5f);
        g.setGradientFill ({ juce::Colour (0xff434a54), 0.0f, pad.getY(), juce::Colour (0xff2a2e35), 0.0f, pad.getBottom(), false });
        g.fillRoundedRectangle (pad, pad.getHeight() * 0.5f);
        g.setColour (accent.withAlpha (0.9f));
        g.drawRoundedRectangle (pad.reduced (h * 0.02f), pad.getHeight() * 0.5f, h * 0.04f);

        g.setFont (ArtStyle::condensedFont (h * 0.5f, true));
        const auto halfWidth = body.getWidth() * 0.5f;
        for (int side = 0; side < 2; ++side)
        {
            g.setColour (side == frame ? accent.brighter (0.4f) : ArtStyle::scale.darker (0.3f));
            g.drawText (side == 0 ? left : right, body.withX (body.getX() + halfWidth * (float) side).withWidth (halfWidth), juce::Justification::centred);
        } });
}

juce::Image SwitchPainter::slideStrip (int width, int frameHeight)
{
    const auto positions = PanelGeometry::slidePositions();
    return Supersampler::strip (width, frameHeight, 3, [=] (juce::Graphics& g, int frame)
                                {
        const auto scale = (float) frameHeight / 46.0f; // frame pixels per design unit
        const auto y = (float) frameHeight * 0.5f + PanelGeometry::slideTrackY * scale;
        auto x = [&] (size_t i) { return (float) width * 0.5f + positions[i] * scale; };

        const auto track = juce::Rectangle<float>::leftTopRightBottom (x (0) - 4.0f * scale, y - 2.2f * scale, x (2) + 4.0f * scale, y + 2.2f * scale);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRoundedRectangle (track.translated (0.0f, 0.6f * scale), 2.2f * scale);
        g.setColour (juce::Colour (0xff0d0e11));
        g.fillRoundedRectangle (track, 2.2f * scale);

        const auto thumb = juce::Rectangle<float> (9.0f * scale, 7.5f * scale).withCentre ({ x ((size_t) frame), y });
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (thumb.translated (0.4f * scale, 0.9f * scale), 1.8f * scale);
        g.setGradientFill ({ juce::Colour (0xff656c77), thumb.getX(), thumb.getY(), juce::Colour (0xff2b3037), thumb.getRight(), thumb.getBottom(), false });
        g.fillRoundedRectangle (thumb, 1.8f * scale);
        g.setColour (juce::Colour (0xff0a0b0d));
        g.drawRoundedRectangle (thumb, 1.8f * scale, 0.35f * scale);
        g.setColour (ArtStyle::label);
        g.drawLine (thumb.getCentreX(), thumb.getY() + 1.6f * scale, thumb.getCentreX(), thumb.getBottom() - 1.6f * scale, 0.9f * scale); });
}

juce::Image SwitchPainter::rotaryStrip (int width, int frameHeight, const std::vector<float>& angles, float radius, juce::Colour accent)
{
    return Supersampler::strip (width, frameHeight, (int) angles.size(), [=] (juce::Graphics& g, int frame)
                                {
        const auto centre = juce::Point<float> ((float) width * 0.5f, (float) frameHeight * 0.5f);
        KnobPainter::paintBody (g, centre, radius);
        KnobPainter::paintPointer (g, centre, radius, angles[(size_t) frame], accent); });
}

juce::Image SwitchPainter::selectorHalo (int size, juce::Colour accent)
{
    return Supersampler::render (size, size, [=] (juce::Graphics& g)
                                 {
        const auto c = juce::Point<float> ((float) size * 0.5f, (float) size * 0.5f);
        for (int i = 8; i >= 1; --i)
        {
            g.setColour (accent.withAlpha (0.06f));
            g.fillEllipse (circle (c, (float) size * 0.5f * (0.55f + 0.056f * (float) i)));
        } });
}
