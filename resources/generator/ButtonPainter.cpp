/*
 * Draws the generator's single buttons: the A/B pair, the copy keys, the oversampling display and
 * switch, the save keys, the arrows and a red dot. Each picture is drawn at its pixel size through
 * Supersampler::render inside a lambda that captures its arguments. Most pictures start from
 * SwitchPainter::paintCase, whose returned body area sets the layout inside. Their legends go
 * through SwitchPainter::paintLegend at one shared cap height, so the letters of every button
 * match.
 */
#include "ButtonPainter.h"
#include "ArtStyle.h"
#include "Supersampler.h"
#include "SwitchPainter.h"

namespace
{
const juce::Colour gold { 0xffe8b64a };

// A raised case is drawn lighter and a sunk one darker. The raised flag is also passed on, and the
// returned area is the body that later drawing lays out in.
juce::Rectangle<float> paintCase (juce::Graphics& g, juce::Rectangle<float> area, bool raised)
{
    return SwitchPainter::paintCase (g, area, juce::Colour (raised ? 0xff3a4048 : 0xff16181c), juce::Colour (raised ? 0xff1f2227 : 0xff121417), raised);
}

// The legends' capitals are 18 of the pictures' 38 rows: 9 pixels in the window at its design size.
constexpr float legendCap = 18.0f;

// narrowest is passed on as the limit to which paintLegend may narrow the text; save lowers it to
// 0.7.
void paintLegend (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour, float narrowest = 0.8f)
{
    SwitchPainter::paintLegend (g, area, text, colour, legendCap, juce::Colours::transparentBlack, narrowest);
}
} // namespace

juce::Image ButtonPainter::abPair (bool slotAActive)
{
    return Supersampler::render (96, 38, [=] (juce::Graphics& g)
                                 {
        const auto body = paintCase (g, { 96.0f, 38.0f }, false);
        for (int side = 0; side < 2; ++side)
        {
            // Side 0 is slot A, so it is lit exactly when slotAActive is true, and side 1 when it
            // is false.
            const bool active = (side == 0) == slotAActive;
            // Each half is the body reduced by 3 and cut to half the body width less 3. For a body
            // 96 wide at x 0, side 0 spans 3 to 48 and side 1 is moved to start at the centre, 48,
            // spanning 48 to 93.
            auto half = body.reduced (3.0f).withWidth (body.getWidth() * 0.5f - 3.0f);
            if (side == 1)
                half.setX (body.getCentreX());
            if (active)
            {
                g.setGradientFill ({ juce::Colour (0xff434a54), 0.0f, half.getY(), juce::Colour (0xff2a2e35), 0.0f, half.getBottom(), false });
                g.fillRoundedRectangle (half, 3.5f);
                g.setColour (ArtStyle::topRow.withAlpha (0.9f));
                g.drawRoundedRectangle (half.reduced (0.5f), 3.5f, 1.2f);
            }
            // The inactive letter is drawn in a darkened scale grey, so only the active slot shows
            // the accent.
            paintLegend (g, half, side == 0 ? "A" : "B", active ? ArtStyle::topRow.brighter (0.4f) : ArtStyle::scale.darker (0.3f));
        } });
}

juce::Image ButtonPainter::copy (const juce::String& from, const juce::String& to, bool lit)
{
    return Supersampler::render (64, 38, [=] (juce::Graphics& g)
                                 {
        const auto body = paintCase (g, { 64.0f, 38.0f }, true);
        if (lit)
        {
            g.setColour (ArtStyle::topRow.withAlpha (0.22f));
            // A lit key gets a faint accent wash under its letters.
            g.fillRoundedRectangle (body.reduced (2.0f), 4.0f);
        }
        const auto ink = lit ? ArtStyle::topRow.brighter (0.4f) : ArtStyle::label.darker (0.2f);
        // The two slots' letters either side of an arrow drawn as a shape (the typeface has no arrow).
        const auto c = body.getCentre();
        // Both letters get 20-wide boxes centred 17 pixels either side of the middle, which leaves
        // the span from −7 to +7 clear for the arrow.
        paintLegend (g, juce::Rectangle<float> (20.0f, body.getHeight()).withCentre ({ c.x - 17.0f, c.y }), from, ink);
        paintLegend (g, juce::Rectangle<float> (20.0f, body.getHeight()).withCentre ({ c.x + 17.0f, c.y }), to, ink);
        juce::Path arrow;
        arrow.startNewSubPath (c.x - 7.0f, c.y);
        arrow.lineTo (c.x + 6.0f, c.y);
        // The head's two strokes meet at +7, one pixel past the shaft end, and the mitered join
        // forms the point.
        arrow.startNewSubPath (c.x + 1.5f, c.y - 5.0f);
        arrow.lineTo (c.x + 7.0f, c.y);
        arrow.lineTo (c.x + 1.5f, c.y + 5.0f);
        g.setColour (ink);
        g.strokePath (arrow, juce::PathStrokeType (2.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::square)); });
}

juce::Image ButtonPainter::oversamplingType (int value)
{
    // value must be 0, 1 or 2: it indexes the names and picks which dot is lit.
    static const char* names[] = { "INTEL.", "VINT.", "HD" };
    return Supersampler::render (110, 38, [=] (juce::Graphics& g)
                                 {
        const auto body = paintCase (g, { 110.0f, 38.0f }, false);
        // A small display: the type's name, and three dots that show which of the three it is.
        paintLegend (g, body.withTrimmedRight (16.0f).withTrimmedLeft (4.0f), names[value], ArtStyle::topRow.brighter (0.3f));
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (i == value ? ArtStyle::topRow : ArtStyle::scale.withAlpha (0.35f));
            // The dots are 5 pixels across, 9 from the right edge, at −7.5, 0 and +7.5 from the
            // vertical centre for i = 0, 1 and 2.
            g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ body.getRight() - 9.0f, body.getCentreY() + (float) (i - 1) * 7.5f }));
        } });
}

juce::Image ButtonPainter::oversamplingSwitch (int height, bool on)
{
    return Supersampler::render (60, height, [=] (juce::Graphics& g)
                                 { SwitchPainter::paintKey (g, { 60.0f, (float) height }, on, juce::CharPointer_UTF8 ("2\xc3\x97"), SwitchPainter::Icon::none, ArtStyle::topRow); });
}

juce::Image ButtonPainter::save (const juce::String& legend, bool held)
{
    return Supersampler::render (70, 38, [=] (juce::Graphics& g)
                                 {
        // A held key is drawn sunk (raised is the opposite of held), and its legend turns gold.
        const auto body = paintCase (g, { 70.0f, 38.0f }, ! held);
        // "SAVE AS" fills the key only narrowed to about three quarters of its width.
        paintLegend (g, body.reduced (1.5f, 0.0f), legend, held ? gold : ArtStyle::scale.brighter (0.15f), 0.7f); });
}

juce::Image ButtonPainter::arrow (bool next, bool held)
{
    return Supersampler::render (22, 38, [=] (juce::Graphics& g)
                                 {
        // This is the centre of the 22 x 38 picture. The sign of dx decides which way the chevron
        // points: for next, the tip is at x 15.5 and the arms at 6.5.
        const auto c = juce::Point<float> (11.0f, 19.0f);
        const auto dx = next ? 4.5f : -4.5f;
        juce::Path chevron;
        chevron.startNewSubPath (c.x - dx, c.y - 9.0f);
        chevron.lineTo (c.x + dx, c.y);
        chevron.lineTo (c.x - dx, c.y + 9.0f);
        // A held arrow turns a dark grey instead of lighting up.
        g.setColour (held ? juce::Colour (0xff4a5059) : ArtStyle::label);
        g.strokePath (chevron, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded)); });
}

juce::Image ButtonPainter::redDot()
{
    return Supersampler::render (50, 50, [] (juce::Graphics& g)
                                 {
        // A 40-pixel dot is centred in 50 pixels. Its dark fill shows only as a 3-pixel rim around
        // the radial gradient, which is centred up and to the left at (18, 16).
        const auto dot = juce::Rectangle<float> (40.0f, 40.0f).withCentre ({ 25.0f, 25.0f });
        g.setColour (juce::Colour (0xff7a1416));
        g.fillEllipse (dot);
        g.setGradientFill ({ juce::Colour (0xffff6b63), 18.0f, 16.0f, juce::Colour (0xffd42a2f), 32.0f, 36.0f, true });
        g.fillEllipse (dot.reduced (3.0f)); });
}
