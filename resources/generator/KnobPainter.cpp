#include "KnobPainter.h"
#include "ArtStyle.h"
#include "Supersampler.h"

namespace
{
constexpr auto pi = juce::MathConstants<float>::pi;
// The light comes from the top left.
constexpr float lightAngle = -0.25f * pi;

juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
}

/** How much of the light a surface facing the given direction catches, 0 .. 1. */
float facing (float angle)
{
    return 0.5f + 0.5f * std::cos (angle - lightAngle);
}

/** An annulus cut into equal wedges, each filled in the colour the function gives for its middle angle. */
template <typename ColourAt>
void paintWedges (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius, int count, ColourAt colourAt)
{
    const auto step = 2.0f * pi / (float) count;
    for (int i = 0; i < count; ++i)
    {
        const auto a0 = (float) i * step;
        juce::Path wedge;
        // A hair wider than its share, so neighbours overlap and no seam lets the ground through.
        wedge.addPieSegment (circle (centre, outerRadius), a0 - step * 0.02f, a0 + step * 1.02f, innerRadius / outerRadius);
        g.setColour (colourAt (a0 + step * 0.5f, i));
        g.fillPath (wedge);
    }
}
} // namespace

void KnobPainter::paintCap (juce::Graphics& g, juce::Point<float> centre, float capR)
{
    // Spun finish: the brightness follows the angle, with two streaks on the axis towards the light.
    const juce::Colour dark (0xff1d2127), light (0xff5c636e);
    paintWedges (g, centre, 0.0f, capR, 180, [&] (float angle, int)
                 {
        const auto streak = std::pow (std::abs (std::cos (angle - lightAngle)), 6.0f);
        const auto shade = 0.18f + 0.42f * facing (angle) * facing (angle) + 0.4f * streak * (0.55f + 0.45f * facing (angle));
        return dark.interpolatedWith (light, juce::jlimit (0.0f, 1.0f, shade)); });

    // Fine concentric brushing: thin rings a shade lighter or darker, in a fixed pseudo-random order.
    juce::Random random (1729);
    const auto rings = std::max (6, (int) (capR / 1.6f));
    for (int i = 1; i < rings; ++i)
    {
        const auto r = capR * (float) i / (float) rings;
        const auto lighter = random.nextBool();
        g.setColour ((lighter ? juce::Colours::white : juce::Colours::black).withAlpha (0.03f + 0.04f * random.nextFloat()));
        g.drawEllipse (circle (centre, r), std::max (0.4f, capR * 0.012f));
    }

    // A soft sheen towards the light, then the bevel: bright where it faces the light, dark opposite.
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.10f), centre.translated (-capR * 0.35f, -capR * 0.45f), juce::Colours::transparentWhite, centre.translated (capR * 0.2f, capR * 0.2f), true });
    g.fillEllipse (circle (centre, capR));
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.38f), centre.translated (-capR * 0.7f, -capR * 0.7f), juce::Colours::black.withAlpha (0.45f), centre.translated (capR * 0.7f, capR * 0.7f), false });
    g.drawEllipse (circle (centre, capR).reduced (capR * 0.025f), capR * 0.05f);
}

void KnobPainter::paintBody (juce::Graphics& g, juce::Point<float> centre, float r, Skirt skirt)
{
    // Soft shadow cast down and to the right.
    for (int i = 6; i >= 0; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.075f));
        g.fillEllipse (circle (centre.translated (r * 0.05f, r * 0.1f), r * (1.0f + 0.025f * (float) i)));
    }

    const auto capR = skirt == Skirt::knurled ? r * 0.80f : r * 0.84f;
    if (skirt == Skirt::knurled)
    {
        // Ridges: every other one catches the light, more so on the side towards it.
        const auto ridges = juce::jmax (36, (int) (r * 2.0f * pi / 2.6f) / 4 * 4);
        paintWedges (g, centre, capR, r, ridges, [&] (float angle, int i)
                     {
            const auto lit = facing (angle);
            const auto base = juce::Colour (0xff15171b).interpolatedWith (juce::Colour (0xff4d545e), 0.15f + 0.6f * lit);
            return (i % 2 == 0) ? base.brighter (0.25f + 0.35f * lit) : base.darker (0.55f); });
        // The ridges round off towards the cap and the rim.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawEllipse (circle (centre, capR + (r - capR) * 0.15f), (r - capR) * 0.3f);
    }
    else
    {
        g.setGradientFill ({ juce::Colour (0xff4a515b), centre.translated (-r * 0.7f, -r * 0.7f), juce::Colour (0xff14161a), centre.translated (r * 0.7f, r * 0.7f), false });
        g.fillEllipse (circle (centre, r));
    }
    g.setColour (juce::Colour (0xff08090b));
    g.drawEllipse (circle (centre, r).reduced (r * 0.012f), r * 0.024f);

    // A dark groove between skirt and cap.
    g.setColour (juce::Colour (0xff0b0c0f));
    g.fillEllipse (circle (centre, capR + r * 0.03f));
    paintCap (g, centre, capR);
}

void KnobPainter::paintPointer (juce::Graphics& g, juce::Point<float> centre, float r, float angle, juce::Colour accent, Pointer pointer)
{
    const auto width = std::max (1.6f, r * 0.085f);
    auto stroke = [&] (float from, float to, float thickness, juce::Colour colour)
    {
        juce::Path line;
        line.startNewSubPath (polar (centre, from, angle));
        line.lineTo (polar (centre, to, angle));
        g.setColour (colour);
        g.strokePath (line, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    // A dark engraving under the paint, so the pointer reads on the brightest streak of the cap too.
    if (pointer == Pointer::line)
    {
        stroke (r * 0.30f, r * 0.93f, width * 1.9f, juce::Colours::black.withAlpha (0.45f));
        stroke (r * 0.30f, r * 0.93f, width, accent);
        stroke (r * 0.36f, r * 0.74f, width * 0.35f, accent.brighter (0.6f));
    }
    else
    {
        stroke (r * 0.40f, r * 0.62f, width * 1.9f, juce::Colours::black.withAlpha (0.45f));
        stroke (r * 0.40f, r * 0.62f, width, accent);
        const auto dot = polar (centre, r * 0.81f, angle);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (circle (dot, width * 1.35f));
        g.setColour (accent);
        g.fillEllipse (circle (dot, width * 0.95f));
        g.setColour (accent.brighter (0.7f));
        g.fillEllipse (circle (dot.translated (-width * 0.2f, -width * 0.2f), width * 0.4f));
    }
}

juce::Image KnobPainter::pointerStrip (int width, int height, int frames, float radius, juce::Colour accent, Pointer pointer)
{
    return Supersampler::strip (width, height, frames, [=] (juce::Graphics& g, int i)
                                {
        const auto centre = juce::Point<float> ((float) width * 0.5f, (float) height * 0.5f);
        paintPointer (g, centre, radius, angleFor ((float) i / (float) (frames - 1)), accent, pointer); });
}
