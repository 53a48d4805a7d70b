/*
 * Paints the images for the panel's switches and selectors, most of them film strips with one
 * frame per state, plus one halo image. Each strip function gives Supersampler::strip a lambda
 * that draws one frame in that frame's own pixels, and the frame index picks the state. For
 * two-state strips, frame 0 is off and frame 1 is on. The toggle's frame indexes
 * PanelGeometry::selectorPositions, and the rotary's frame indexes the angles it is given.
 * paintCase and paintLegend are the building blocks for paintKey, which keyStrip calls per frame,
 * and paintPointerKnob draws each rotaryStrip frame. The lambdas capture by value, so each frame
 * reads its own copies of the sizes, strings and angles.
 */
#include "SwitchPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "PanelGeometry.h"
#include "Supersampler.h"

namespace
{
// A square of side 2 * radius centred on centre, ready for fillEllipse or drawEllipse.
juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
}

// Draws four rings of equal alpha, from largest to smallest; the layers overlap, so the glow is
// densest next to the lamp and fades outwards.
void paintGlow (juce::Graphics& g, juce::Rectangle<float> lamp, juce::Colour accent, float spread)
{
    // With spread 0.07r around a lamp of radius 0.42r (as roundStrip passes), the outermost layer
    // reaches 0.70r and the innermost 0.49r.
    for (int i = 4; i >= 1; --i)
    {
        g.setColour (accent.withAlpha (0.09f));
        g.fillEllipse (lamp.expanded ((float) i * spread));
    }
}

// The standby symbol: a round arc with a gap at the top, and a vertical bar through that gap.
void paintPowerIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre();
    // Example: a 40 x 20 area gives r = 8.4 and a stroke of about 2.2.
    const auto r = std::min (area.getWidth(), area.getHeight()) * 0.42f;
    const auto stroke = r * 0.26f;
    juce::Path arc;
    // JUCE measures arc angles clockwise from 12 o'clock, so the arc runs from about 1.1 rad to
    // 2pi - 1.1 rad; this leaves a gap of about 127 degrees centred on the top.
    arc.addCentredArc (c.x, c.y, r, r, 0.0f, 0.22f * juce::MathConstants<float>::pi * 1.6f, juce::MathConstants<float>::twoPi - 0.22f * juce::MathConstants<float>::pi * 1.6f, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The bar starts 1.15r above the centre, beyond the arc, and stops 0.2r above it, inside the
    // gap.
    g.drawLine (c.x, c.y - r * 1.15f, c.x, c.y - r * 0.2f, stroke);
}

// Three horizontal strokes, spaced 0.26 of the area's height apart around its centre.
void paintMenuIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre();
    // Each line is min(width, 1.6 * height) / 2 long, so a wide area still gets a compact icon.
    // For example, 40 x 20 gives min(40, 32) / 2 = 16.
    const auto w = std::min (area.getWidth(), area.getHeight() * 1.6f) * 0.5f;
    const auto stroke = area.getHeight() * 0.11f;
    g.setColour (colour);
    for (int i = -1; i <= 1; ++i)
    {
        // i = -1, 0, 1 puts the lines above the centre, on it and below it; a 20-high area gives a
        // 5.2 spacing.
        const auto y = c.y + (float) i * area.getHeight() * 0.26f;
        g.drawLine (c.x - w * 0.5f, y, c.x + w * 0.5f, y, stroke);
    }
}
} // namespace

// Each frame stacks the same layers: a drop shadow, a dark bezel, the KnobPainter cap, a dark lamp
// rim, the lamp and a specular dot. Only the lamp's fill and the dot's strength differ between
// frames.
juce::Image SwitchPainter::roundStrip (int size, juce::Colour accent)
{
    return Supersampler::strip (size, size, 2, [=] (juce::Graphics& g, int frame)
                                {
        const auto c = juce::Point<float> ((float) size * 0.5f, (float) size * 0.5f);
        // The button fills 80% of the frame's radius, which leaves room for the shadow; size 64
        // gives r = 25.6.
        const auto r = (float) size * 0.5f * 0.80f;
        // A machined push button in a dark bezel, with a round lamp in its middle.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // The shadow is slightly larger than the bezel and offset down and to the right, so it
        // shows on those two sides.
        g.fillEllipse (circle (c.translated (r * 0.05f, r * 0.1f), r * 1.04f));
        g.setColour (juce::Colour (0xff09090b));
        g.fillEllipse (circle (c, r));
        // The cap is drawn at 0.9r, so a ring of the 0.1r bezel stays visible around it.
        KnobPainter::paintCap (g, c, r * 0.9f);

        // The lamp radius is 0.42r, which is about 10.75 px at size 64; the rim drawn next widens
        // it by 0.07r.
        const auto lamp = circle (c, r * 0.42f);
        g.setColour (juce::Colour (0xff0b0c0e));
        g.fillEllipse (lamp.expanded (r * 0.07f));
        // Lit: the glow rings go outside the lamp, and a radial gradient runs from a whitened
        // accent, up and to the left, to the plain accent.
        if (frame == 1)
        {
            paintGlow (g, lamp, accent, r * 0.07f);
            // The gradient's focus sits up and to the left of the centre, so the lamp looks lit
            // from that side.
            g.setGradientFill ({ accent.interpolatedWith (juce::Colours::white, 0.55f), c.translated (-r * 0.1f, -r * 0.12f), accent, c.translated (r * 0.42f, 0.0f), true });
        }
        else
        {
            // Unlit: the same radial shading, but between a brighter and a much darker shade of
            // ArtStyle::unlit(accent).
            g.setGradientFill ({ ArtStyle::unlit (accent).brighter (0.2f), c.translated (-r * 0.15f, -r * 0.18f), ArtStyle::unlit (accent).darker (0.6f), c.translated (r * 0.42f, r * 0.2f), true });
        }
        g.fillEllipse (lamp);
        // The highlight dot is twice as opaque when lit, which makes the lit lamp look glossier.
        g.setColour (juce::Colours::white.withAlpha (frame == 1 ? 0.4f : 0.2f));
        g.fillEllipse (circle (c.translated (-r * 0.14f, -r * 0.16f), r * 0.1f)); });
}

// The body is inset 5% of the height at the sides and 7% at the top and bottom, which leaves room
// for the outline and the shadow below. For example, h = 40 gives insets of 2 and 2.8 and a corner
// of 5.6.
juce::Rectangle<float> SwitchPainter::paintCase (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom, bool raised)
{
    const auto h = area.getHeight();
    const auto body = area.reduced (h * 0.05f, h * 0.07f);
    const auto corner = h * 0.14f;
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow is the body shape moved down 3.5% of the height, so it peeks out only under the
    // bottom edge.
    g.fillRoundedRectangle (body.translated (0.0f, h * 0.035f), corner);
    // A linear gradient from the top colour at the body's top edge to the bottom colour at its
    // bottom edge.
    g.setGradientFill ({ top, 0.0f, body.getY(), bottom, 0.0f, body.getBottom(), false });
    g.fillRoundedRectangle (body, corner);
    g.setColour (juce::Colour (0xff0a0b0d));
    // The outline is drawn after the fill, so its stroke covers the gradient's edge.
    g.drawRoundedRectangle (body, corner, h * 0.035f);
    if (raised)
    {
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        // The highlight line sits 4% of the height below the top and is shortened by one corner
        // radius at each end, so it stays on the straight part of the edge.
        g.drawLine (body.getX() + corner, body.getY() + h * 0.04f, body.getRight() - corner, body.getY() + h * 0.04f, h * 0.025f);
    }
    // Callers place the legend and the glow inside this rectangle, not inside the outer area that
    // includes the shadow.
    return body;
}

// When on, a key gets a slightly brighter case, an inner accent glow and accent-coloured ink. It
// then shows exactly one of the power icon, the menu icon or the legend.
void SwitchPainter::paintKey (juce::Graphics& g, juce::Rectangle<float> area, bool on, const juce::String& legend, Icon icon, juce::Colour accent)
{
    const auto h = area.getHeight();
    // Both cases are raised, so the top highlight appears in either state; only the two case
    // colours change with on.
    const auto body = paintCase (g, area, juce::Colour (on ? 0xff3b414a : 0xff343941), juce::Colour (on ? 0xff23272d : 0xff1c1f24), true);

    // Lit, the key glows from within in its accent; the whole face is the legend's, with no lamp beside it.
    if (on)
    {
        // A radial gradient from 22% accent at the centre to transparent 0.6 of the body's width
        // away; the fill is inset so it stays inside the outline.
        g.setGradientFill ({ accent.withAlpha (0.22f), body.getCentre(), accent.withAlpha (0.0f), body.getCentre().translated (body.getWidth() * 0.6f, 0.0f), true });
        g.fillRoundedRectangle (body.reduced (h * 0.03f), h * 0.12f);
    }

    // Off, the ink is ArtStyle::scale; on, it is a brightened accent.
    const auto ink = on ? accent.brighter (0.45f) : ArtStyle::scale;
    const auto face = body.reduced (h * 0.04f, h * 0.1f);
    // The legend is used only when icon is Icon::none. When off, it passes transparentBlack as the
    // glow, which makes paintLegend skip its halo.
    if (icon == Icon::power)
        paintPowerIcon (g, face.reduced (0.0f, h * 0.06f), ink);
    else if (icon == Icon::menu)
        paintMenuIcon (g, face.reduced (0.0f, h * 0.1f), ink);
    else
        paintLegend (g, face, legend, ink, h * 0.47f, on ? accent : juce::Colours::transparentBlack);
}

// Draws the legend as a filled glyph path rather than with drawText, so it can be centred on its
// exact ink bounds and stroked for a glow.
void SwitchPainter::paintLegend (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& legend, juce::Colour colour, float cap, juce::Colour glow, float narrowest)
{
    // As tall as the key allows (its pictures are shown at about half size): a wide legend is first narrowed,
    // down to the given share of its width, and only made smaller beyond that.
    auto font = ArtStyle::withCapHeight (ArtStyle::condensedFont (cap, true), cap);
    // Example with narrowest 0.8: for room 60 and a natural width of 100, 80 > 60, so the height
    // shrinks by 0.75 and the width becomes about 75, giving a scale of 60 / 75 = 0.8. A natural
    // width of 70 keeps its height and gets a scale of 0.857, and a width of 50 is clamped to 1.
    const auto room = area.getWidth();
    const auto natural = font.getStringWidthFloat (legend);
    // This shrinks the height only as far as needed for the narrowest squeeze to fit the room
    // exactly, because string width grows with font height.
    if (natural * narrowest > room)
        font = font.withHeight (font.getHeight() * room / (natural * narrowest));
    // The scale is measured again after any shrink. jlimit keeps it between narrowest and 1, so a
    // short legend is never stretched.
    font.setHorizontalScale (juce::jlimit (narrowest, 1.0f, room / font.getStringWidthFloat (legend)));

    juce::GlyphArrangement glyphs;
    // Glyphs are laid on a baseline at y = 0, so the capitals span y from -capHeight to 0.
    glyphs.addLineOfText (font, legend, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    // Centred on the ink of the capitals (the baseline and cap height), whatever hangs below.
    const auto capTop = -ArtStyle::capHeight (font);
    const auto ink = path.getBounds();
    // The x shift centres the ink bounds. The y shift moves the baseline to centreY + capHeight /
    // 2, so the capitals span centreY ± capHeight / 2 and descenders do not pull the text upwards.
    path.applyTransform (juce::AffineTransform::translation (area.getCentreX() - ink.getCentreX(), area.getCentreY() - capTop * 0.5f));
    // The halo is a wide, 30%-alpha stroke of the outline, drawn before the fill so the solid
    // glyphs cover its inner half.
    if (! glow.isTransparent())
    {
        g.setColour (glow.withAlpha (0.3f));
        g.strokePath (path, juce::PathStrokeType (cap * 0.16f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    g.setColour (colour);
    g.fillPath (path);
}

// Two frames of paintKey over the full frame rectangle; frame 1 is the lit key.
juce::Image SwitchPainter::keyStrip (int width, int frameHeight, const juce::String& legend, Icon icon, juce::Colour accent)
{
    return Supersampler::strip (width, frameHeight, 2, [=] (juce::Graphics& g, int frame)
                                { paintKey (g, juce::Rectangle<float> ((float) width, (float) frameHeight), frame == 1, legend, icon, accent); });
}

// A pill-shaped track with a raised pad over one half. The pad and the lit word sit on the left in
// frame 0 and on the right in frame 1.
juce::Image SwitchPainter::segmentStrip (int width, int frameHeight, const juce::String& left, const juce::String& right, juce::Colour accent)
{
    return Supersampler::strip (width, frameHeight, 2, [=] (juce::Graphics& g, int frame)
                                {
        const auto h = (float) frameHeight;
        const auto body = juce::Rectangle<float> ((float) width, h).reduced (h * 0.08f, h * 0.1f);
        // A corner of half the body's height makes both ends fully round.
        const auto corner = body.getHeight() * 0.5f;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (body.translated (0.0f, h * 0.04f), corner);
        g.setColour (juce::Colour (0xff15171b));
        g.fillRoundedRectangle (body, corner);

        // The selected half is a raised, lit pad; the other stays in the dark track.
        auto pad = body.reduced (h * 0.07f);
        // Frame 0 keeps the pad's left half and frame 1 trims away the left half; with only these
        // two frames, this picks the half by frame.
        pad = frame == 0 ? pad.withWidth (pad.getWidth() * 0.5f) : pad.withTrimmedLeft (pad.getWidth() * 0.5f);
        g.setGradientFill ({ juce::Colour (0xff434a54), 0.0f, pad.getY(), juce::Colour (0xff2a2e35), 0.0f, pad.getBottom(), false });
        g.fillRoundedRectangle (pad, pad.getHeight() * 0.5f);
        g.setColour (accent.withAlpha (0.9f));
        g.drawRoundedRectangle (pad.reduced (h * 0.02f), pad.getHeight() * 0.5f, h * 0.04f);

        // The font is condensed, and ArtStyle::withCapHeight sets its capitals to 34% of the
        // frame's height.
        g.setFont (ArtStyle::withCapHeight (ArtStyle::condensedFont (h * 0.5f, true), h * 0.34f));
        const auto halfWidth = body.getWidth() * 0.5f;
        // Each word is centred in its half of the body. The word whose side matches the frame gets
        // the bright accent, and the other gets a darkened scale colour.
        for (int side = 0; side < 2; ++side)
        {
            g.setColour (side == frame ? accent.brighter (0.4f) : ArtStyle::scale.darker (0.3f));
            g.drawText (side == 0 ? left : right, body.withX (body.getX() + halfWidth * (float) side).withWidth (halfWidth), juce::Justification::centred);
        } });
}

// Draws three frames of a bat-lever toggle. The lever in frame i is aimed using
// PanelGeometry::selectorPositions()[i], so that list must have at least three entries.
juce::Image SwitchPainter::toggleStrip (int width, int frameHeight)
{
    const auto positions = PanelGeometry::selectorPositions();
    // The positions are read once, outside the lambda, and captured by value for every frame.
    return Supersampler::strip (width, frameHeight, 3, [=] (juce::Graphics& g, int frame)
                                {
        // Sizes are given in design units of a 46-unit-high frame, so a 92 px frame gives u = 2
        // and the washer radius 6.6k becomes about 17.2 px.
        const auto u = (float) frameHeight / 46.0f; // frame pixels per design unit
        const auto pivot = juce::Point<float> ((float) width * 0.5f, (float) frameHeight * 0.5f + PanelGeometry::togglePivotY * u);
        const auto k = 1.3f * u; // the toggle's own scale

        // A front-panel toggle: washer and hex nut, and a chrome bat lever thrown towards the legend of its
        // position; in the middle it points at the player and shows as its ball end over the nut.
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // The hardware stacks from the bottom up: a shadow, a washer (lit from top left), its
        // outline, a hex nut, and a dark hole for the lever.
        g.fillEllipse (circle (pivot.translated (0.5f * k, 1.0f * k), 7.0f * k));
        g.setGradientFill ({ juce::Colour (0xff5a616b), pivot.translated (-5.0f * k, -5.0f * k), juce::Colour (0xff15171b), pivot.translated (5.0f * k, 5.0f * k), false });
        g.fillEllipse (circle (pivot, 6.6f * k));
        g.setColour (juce::Colour (0xff0a0b0d));
        g.drawEllipse (circle (pivot, 6.6f * k), 0.35f * k);
        juce::Path nut;
        // A hexagon with a 4.6k radius around the pivot, rotated by pi / 6.
        nut.addPolygon (pivot, 6, 4.6f * k, juce::MathConstants<float>::pi / 6.0f);
        g.setGradientFill ({ juce::Colour (0xffc9ced6), pivot.translated (-4.0f * k, -4.0f * k), juce::Colour (0xff3d434c), pivot.translated (4.0f * k, 4.0f * k), false });
        g.fillPath (nut);
        g.setColour (juce::Colour (0xff14161a));
        g.strokePath (nut, juce::PathStrokeType (0.3f * k));
        g.setColour (juce::Colour (0xff0b0c0e));
        g.fillEllipse (circle (pivot, 2.4f * k));

        // A chrome ball: a radial gradient whose white focus is up and to the left, and a thin
        // dark outline. It is used both for the centred ball and for the lever's tip.
        auto chrome = [&] (juce::Point<float> c, float r)
        {
            g.setGradientFill ({ juce::Colours::white, c.translated (-r * 0.35f, -r * 0.4f), juce::Colour (0xff4a5059), c.translated (r * 0.7f, r * 0.8f), true });
            g.fillEllipse (circle (c, r));
            g.setColour (juce::Colour (0xff101114));
            g.drawEllipse (circle (c, r), 0.25f * k);
        };

        const auto offset = positions[(size_t) frame];
        // The middle position shows only a shadowed ball over the nut, and the early return skips
        // the lever, so the middle offset is never read.
        if (frame == 1)
        {
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.fillEllipse (circle (pivot.translated (0.8f * k, 1.2f * k), 3.4f * k));
            chrome (pivot, 3.3f * k);
            return;
        }

        // Only the sign of the offset sets the side, and its size sets the reach.
        const auto direction = offset > 0.0f ? 1.0f : -1.0f;
        // The reach is 0.75 of the offset, capped at 16 units: an offset of -20 throws 15 units to
        // the left, and 30 throws 16 to the right, not 22.5. The tip is raised 0.8k, so it never
        // coincides with the pivot.
        const auto tip = pivot.translated (direction * std::min (std::abs (offset) * 0.75f, 16.0f) * u, -0.8f * k);
        juce::Path lever;
        // along is the unit vector from the pivot to the tip, and across is along turned 90
        // degrees; together they give the lever's sides.
        const auto along = (tip - pivot) / tip.getDistanceFrom (pivot);
        const auto across = juce::Point<float> (-along.y, along.x);
        // The lever is a quadrilateral that tapers from a half-width of 1.5k at the pivot to 1.05k
        // at the tip.
        lever.startNewSubPath (pivot + across * 1.5f * k);
        lever.lineTo (tip + across * 1.05f * k);
        lever.lineTo (tip - across * 1.05f * k);
        lever.lineTo (pivot - across * 1.5f * k);
        lever.closeSubPath();
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        // The shadow is the same path shifted down and to the right in screen space.
        g.fillPath (lever, juce::AffineTransform::translation (0.7f * k, 1.3f * k));
        // A vertical gradient across the pivot's height makes the lever's top edge bright and its
        // bottom edge dark on either side.
        g.setGradientFill ({ juce::Colour (0xffe4e7ec), 0.0f, pivot.y - 1.5f * k, juce::Colour (0xff3e444d), 0.0f, pivot.y + 1.5f * k, false });
        g.fillPath (lever);
        g.setColour (juce::Colour (0xff101114));
        g.strokePath (lever, juce::PathStrokeType (0.25f * k));
        // The ball is drawn last, so it covers the lever's narrow end.
        chrome (tip, 2.5f * k); });
}

juce::Image SwitchPainter::rotaryStrip (int width, int frameHeight, const std::vector<float>& angles, float radius, juce::Colour accent)
{
    // The strip has one frame per angle, and frame i reads angles[i].
    return Supersampler::strip (width, frameHeight, (int) angles.size(), [=] (juce::Graphics& g, int frame)
                                {
        const auto centre = juce::Point<float> ((float) width * 0.5f, (float) frameHeight * 0.5f);
        paintPointerKnob (g, centre, radius, angles[(size_t) frame], accent); });
}

// The bar is built pointing straight up around the origin and then placed. Since the screen's y
// axis points down, angle 0 points up and positive angles turn it clockwise.
void SwitchPainter::paintPointerKnob (juce::Graphics& g, juce::Point<float> centre, float r, float angle, juce::Colour accent)
{
    // A selector knob: a machined round base under a tapered bar whose nose points at the chosen legend.
    KnobPainter::paintBody (g, centre, r * 0.72f, KnobPainter::Skirt::smooth);

    // The nose tip is at -1.08r, the rounded tail at 0.62r and the widest point at ±0.34r; the
    // four cubics are mirror images across the y axis.
    juce::Path bar;
    bar.startNewSubPath (0.0f, -r * 1.08f);
    bar.cubicTo (r * 0.16f, -r * 1.0f, r * 0.34f, -r * 0.3f, r * 0.34f, r * 0.3f);
    bar.cubicTo (r * 0.34f, r * 0.52f, r * 0.2f, r * 0.62f, 0.0f, r * 0.62f);
    bar.cubicTo (-r * 0.2f, r * 0.62f, -r * 0.34f, r * 0.52f, -r * 0.34f, r * 0.3f);
    bar.cubicTo (-r * 0.34f, -r * 0.3f, -r * 0.16f, -r * 1.0f, 0.0f, -r * 1.08f);
    bar.closeSubPath();
    // The bar is rotated first and then moved to the centre, so it turns about its own origin.
    const auto place = juce::AffineTransform::rotation (angle).translated (centre);

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow offset is added after the rotation, so the shadow falls down and to the right at
    // every angle.
    g.fillPath (bar, place.translated (r * 0.05f, r * 0.1f));
    // The gradients are given in screen coordinates and are not transformed, so the light on the
    // bar stays fixed while the bar turns.
    g.setGradientFill ({ juce::Colour (0xff5e656f), centre.translated (-r * 0.5f, -r * 0.6f), juce::Colour (0xff1a1d22), centre.translated (r * 0.5f, r * 0.6f), false });
    g.fillPath (bar, place);
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.3f), centre.translated (-r * 0.5f, -r * 0.5f), juce::Colours::black.withAlpha (0.4f), centre.translated (r * 0.5f, r * 0.5f), false });
    g.strokePath (bar, juce::PathStrokeType (r * 0.04f), place);

    // The inlaid line along the nose, in the accent.
    juce::Path line;
    // This line runs along the nose, from near its tip to just above the centre.
    line.startNewSubPath (0.0f, -r * 0.95f);
    line.lineTo (0.0f, -r * 0.2f);
    // A dark stroke 0.13r wide under an accent stroke 0.07r wide leaves a 0.03r dark border on
    // each side of the inlay.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (line, juce::PathStrokeType (r * 0.13f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), place);
    g.setColour (accent);
    g.strokePath (line, juce::PathStrokeType (r * 0.07f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), place);
}

// A single image rather than a strip: eight concentric translucent discs.
juce::Image SwitchPainter::selectorHalo (int size, juce::Colour accent)
{
    return Supersampler::render (size, size, [=] (juce::Graphics& g)
                                 {
        const auto c = juce::Point<float> ((float) size * 0.5f, (float) size * 0.5f);
        // Radii run from 0.998 down to 0.606 of half the size. At size 100 that is 49.9 down to
        // about 30.3, so the centre lies under all eight layers and the edge under one.
        for (int i = 8; i >= 1; --i)
        {
            g.setColour (accent.withAlpha (0.06f));
            g.fillEllipse (circle (c, (float) size * 0.5f * (0.55f + 0.056f * (float) i)));
        } });
}
