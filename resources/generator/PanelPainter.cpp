#include "PanelPainter.h"
#include "ArtStyle.h"
#include "Supersampler.h"

#include <gui/PanelLayout.h>

namespace
{
constexpr float scale = (float) PanelPainter::width / PanelLayout::designWidth;

juce::Rectangle<float> designRect (float x0, float y0, float x1, float y1)
{
    return juce::Rectangle<float>::leftTopRightBottom (x0 * scale, y0 * scale, x1 * scale, y1 * scale);
}

void paintPlate (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title, juce::Colour accent)
{
    const auto corner = 7.0f;
    g.setColour (ArtStyle::plateShadow);
    g.fillRoundedRectangle (r.translated (0.0f, 2.0f), corner);
    g.setColour (ArtStyle::plate);
    g.fillRoundedRectangle (r, corner);
    g.setColour (ArtStyle::plateHighlight);
    g.drawLine (r.getX() + corner, r.getY() + 0.5f, r.getRight() - corner, r.getY() + 0.5f, 1.0f);
    g.setColour (accent);
    g.fillRect (r.getX() + 14.0f, r.getY() + 12.0f, 4.0f, 20.0f);
    ArtStyle::drawSpacedText (g, title, { r.getCentreX(), r.getY() + 22.0f }, ArtStyle::font (22.0f, true), 0.12f);
}
} // namespace

juce::Image PanelPainter::background()
{
    return Supersampler::render (width, height, [] (juce::Graphics& g)
                                 {
        g.setGradientFill (juce::ColourGradient (ArtStyle::panelTop, 0.0f, 0.0f, ArtStyle::panelBottom, 0.0f, (float) height, false));
        g.fillAll();
        g.setColour (ArtStyle::topBar);
        g.fillRect (0.0f, 0.0f, (float) width, 25.0f * scale);

        g.setColour (ArtStyle::label);
        paintPlate (g, designRect (8, 32, 232, 340), "HIGH-PASS", ArtStyle::hpf);
        paintPlate (g, designRect (238, 32, 352, 555), "N/P 1", ArtStyle::band1);
        paintPlate (g, designRect (358, 250, 481, 555), "DRIVE", ArtStyle::drive);
        paintPlate (g, designRect (487, 32, 601, 555), "N/P 2", ArtStyle::band2);
        paintPlate (g, designRect (607, 32, 831, 340), "LOW-PASS", ArtStyle::lpf);
        paintPlate (g, designRect (8, 346, 232, 555), "FOLLOWER 1", ArtStyle::follower);
        paintPlate (g, designRect (607, 346, 831, 555), "FOLLOWER 2", ArtStyle::follower); });
}
