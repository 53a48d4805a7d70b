/*
 * Paints the editor's fixed background once, at PanelPainter::width by height pixels, through the
 * supersampler. Every position comes in design units from the panel layout tables via
 * PanelGeometry and is multiplied by scale only when drawn, so px, the font helpers and widthOf
 * must all use that one factor. background fills the panel first, then draws the top bar, the
 * plates, the wordmark, the dark LED rings and the knob bodies, and last the printed text, each
 * step covering the ones before it. The section painters share nothing but the constant plate
 * table and the layout lookups.
 */
#include "PanelPainter.h"
#include "ArtStyle.h"
#include "KnobPainter.h"
#include "PanelGeometry.h"
#include "RingPainter.h"
#include "Supersampler.h"

#include <gui/panel/PanelLayout.h>

namespace
{
// Image pixels per design unit: positions reach the image through px or an explicit multiply by
// this, and widthOf divides by it to return to design units.
constexpr float scale = (float) PanelPainter::width / PanelLayout::designWidth;

// Maps a design-unit point to image pixels, so callers can work in design units right up to the
// moment they draw.
juce::Point<float> px (juce::Point<float> design) { return design * scale; }
juce::Point<float> px (float x, float y) { return { x * scale, y * scale }; }

// Named lookups in the layout's slider, toggle and label-button tables, each giving a centre and a
// size in design units.
const PanelLayout::Place& slider (const char* name) { return PanelGeometry::place (PanelLayout::sliders, name); }
const PanelLayout::Place& toggle (const char* name) { return PanelGeometry::place (PanelLayout::toggles, name); }
const PanelLayout::Place& labelButton (const char* name) { return PanelGeometry::place (PanelLayout::labelButtons, name); }

// Type: cap heights in design units, that is in pixels of the window at its design size. Titles and labels
// in off-white, scales and legends in grey, every one of them at least 8 pixels high at 839 x 563.
constexpr float titleCap = 8.5f, labelCap = 8.0f, legendCap = 9.0f, scaleCap = 9.0f;

// Each font starts at size 10 and is then resized so its capitals stand the design cap height
// times scale; titles use the regular face, the other styles the condensed one.
juce::Font titleFont() { return ArtStyle::withCapHeight (ArtStyle::font (10.0f, true), titleCap * scale); }
juce::Font labelFont() { return ArtStyle::withCapHeight (ArtStyle::condensedFont (10.0f, true), labelCap * scale); }
juce::Font legendFont() { return ArtStyle::withCapHeight (ArtStyle::condensedFont (10.0f, true), legendCap * scale); }
juce::Font scaleFont() { return ArtStyle::withCapHeight (ArtStyle::condensedFont (10.0f, true), scaleCap * scale); }

/** Width of a text in design units. */
float widthOf (const juce::String& text, const juce::Font& font) { return font.getStringWidthFloat (text) / scale; }

void title (juce::Graphics& g, const juce::String& text, juce::Point<float> at)
{
    // The 0.1 spacing must match the kerning paintPlate adds when it measures a title, or the
    // accent bars would not line up with the text.
    ArtStyle::drawSpacedText (g, text, px (at), titleFont(), 0.1f, ArtStyle::label);
}

void label (juce::Graphics& g, const juce::String& text, juce::Point<float> at, juce::Colour colour = ArtStyle::label)
{
    ArtStyle::drawSpacedText (g, text, px (at), labelFont(), 0.05f, colour);
}

void legend (juce::Graphics& g, const juce::String& text, juce::Point<float> at)
{
    ArtStyle::drawSpacedText (g, text, px (at), legendFont(), 0.0f, ArtStyle::scale);
}

// One section plate: its left, top, right and bottom edges in design units, the title printed at
// its top (empty for none), and the accent colour of the bars beside that title.
struct Plate
{
    float x0, y0, x1, y1;
    const char* title;
    juce::Colour accent;
};

// The plates are at least 3 design units apart, so a point lies in at most one of them;
// plateAround returns the first plate that contains the point.
const Plate plates[] = {
    { 6, 30, 220, 333, "HIGH-PASS", ArtStyle::hpf },
    { 6, 337, 220, 557, "FOLLOWER 1", ArtStyle::follower },
    { 224, 30, 348, 440, "NOTCH/PEAK 1", ArtStyle::band },
    { 224, 444, 348, 557, "", ArtStyle::master },
    { 352, 238, 491, 557, "DRIVE", ArtStyle::drive },
    { 494, 30, 614, 440, "NOTCH/PEAK 2", ArtStyle::band },
    { 494, 444, 614, 557, "", ArtStyle::master },
    { 618, 30, 833, 333, "LOW-PASS", ArtStyle::lpf },
    { 618, 337, 833, 557, "FOLLOWER 2", ArtStyle::follower },
};

void paintPlate (juce::Graphics& g, const Plate& plate)
{
    // From here on the corner radius, shadow offset and line widths are in image pixels, not
    // design units.
    const auto r = juce::Rectangle<float>::leftTopRightBottom (plate.x0, plate.y0, plate.x1, plate.y1) * scale;
    const auto corner = 7.0f;
    g.setColour (ArtStyle::plateShadow);
    // The shadow is the same shape 2 pixels lower, so only a sliver shows below the bottom edge
    // once the plate is filled over it.
    g.fillRoundedRectangle (r.translated (0.0f, 2.0f), corner);
    g.setGradientFill ({ ArtStyle::plate.brighter (0.04f), 0.0f, r.getY(), ArtStyle::plate.darker (0.08f), 0.0f, r.getBottom(), false });
    g.fillRoundedRectangle (r, corner);
    g.setColour (ArtStyle::plateHighlight);
    g.drawLine (r.getX() + corner, r.getY() + 0.75f, r.getRight() - corner, r.getY() + 0.75f, 1.5f);

    // Brushed finish: fine horizontal grain, a shade lighter or darker row by row, in a fixed order.
    {
        // The save state limits the rounded clip to the grain and restores the clip before the
        // title is drawn.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path outline;
        outline.addRoundedRectangle (r, corner);
        g.reduceClipRegion (outline);
        // Seeded from the plate's position, so each plate gets its own grain and every render
        // repeats it; the draws must stay in this order (one float per row, plus one bool for each
        // drawn row) to keep the pattern.
        juce::Random grain ((juce::int64) (plate.x0 * 1000.0f + plate.y0));
        for (auto y = r.getY(); y < r.getBottom(); y += 1.0f)
        {
            const auto shade = grain.nextFloat();
            // About half the rows stay bare; the others get a white or black stripe whose alpha
            // rises with shade from 0.018 to 0.04, e.g. shade 0.75 gives 0.018 + 0.022 * 0.5 =
            // 0.029.
            if (shade < 0.5f)
                continue;
            g.setColour ((grain.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (0.018f + 0.022f * (shade - 0.5f) * 2.0f));
            g.fillRect (r.getX(), y, r.getWidth(), 1.0f);
        }
    }

    // The two untitled master plates get neither a title nor accent bars.
    if (*plate.title != 0)
    {
        const auto centre = juce::Point<float> ((plate.x0 + plate.x1) * 0.5f, plate.y0 + 10.0f);
        title (g, plate.title, centre);
        // Short accent bars either side of the title name the section's colour; where the title leaves no
        // room beside it, one bar under it.
        const auto half = widthOf (plate.title, titleFont().withExtraKerningFactor (0.1f)) * 0.5f;
        // Room for one bar, in design units: half the plate width, less half the title, a 4-unit
        // gap to the text and a 5-unit margin to the edge. On a plate 124 wide with a title 100
        // wide, room is 62 - 50 - 9 = 3, below 6, so a single bar is drawn under the title
        // instead.
        const auto room = (plate.x1 - plate.x0) * 0.5f - half - 4.0f - 5.0f;
        g.setColour (plate.accent);
        if (room >= 6.0f)
        {
            // Bars are capped at 9 units and centred half their length past the 4-unit gap, so on
            // both sides the inner end sits 4 units from the text.
            const auto length = std::min (room, 9.0f);
            for (auto side : { -1.0f, 1.0f })
                g.fillRoundedRectangle (juce::Rectangle<float> (length * scale, 1.5f * scale).withCentre (px (centre.x + side * (half + 4.0f + length * 0.5f), centre.y)), 1.5f);
        }
        else
        {
            g.fillRoundedRectangle (juce::Rectangle<float> (14.0f * scale, 1.2f * scale).withCentre (px (centre.x, centre.y + 8.5f)), 1.2f);
        }
    }
}

void paintTopBar (juce::Graphics& g)
{
    // The bar spans the full image width and is 25 design units tall; inside it the bottom 2
    // pixels are black, and a 1-pixel highlight runs just below it.
    const auto bar = juce::Rectangle<float> (0.0f, 0.0f, (float) PanelPainter::width, 25.0f * scale);
    g.setGradientFill ({ ArtStyle::topBar.brighter (0.05f), 0.0f, 0.0f, ArtStyle::topBar.darker (0.2f), 0.0f, bar.getBottom(), false });
    g.fillRect (bar);
    g.setColour (juce::Colours::black);
    g.fillRect (bar.withTop (bar.getBottom() - 2.0f));
    g.setColour (ArtStyle::plateHighlight.withAlpha (0.6f));
    g.fillRect (bar.withTop (bar.getBottom()).withHeight (1.0f));

    // Recessed wells behind the groups of the top row, taken from the row's own places.
    auto well = [&g] (std::initializer_list<const char*> names)
    {
        // The area starts empty, so the first place becomes the area and each later place widens
        // it to the union; the 2 by 1.5 unit margin is added before scaling.
        juce::Rectangle<float> area;
        for (auto* name : names)
        {
            auto& p = PanelGeometry::place (PanelLayout::topRow, name);
            const auto r = juce::Rectangle<float> (p.width, p.height).withCentre ({ p.centreX, p.centreY });
            area = area.isEmpty() ? r : area.getUnion (r);
        }
        area = area.expanded (2.0f, 1.5f) * scale;
        g.setColour (juce::Colour (0xff0c0d10));
        g.fillRoundedRectangle (area, 5.0f);
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawLine (area.getX() + 5.0f, area.getBottom() - 0.5f, area.getRight() - 5.0f, area.getBottom() - 0.5f, 1.0f);
    };
    // The oversampling type display brings its own case and is hidden while oversampling is off, so the bar
    // under it stays plain: no empty well beside the 2x key.
    well ({ "onoff", "dphase", "wphase", "sidechain", "stepped", "x2" });
    well ({ "ab", "abCopy" });
    well ({ "presetBar" });
    well ({ "menu" });
}

void paintWordmark (juce::Graphics& g)
{
    // The name, the rule and the line below share the centre x of 421.5 design units and stack
    // from 118 down to 143; the rule is 96 units wide and 1 unit tall.
    ArtStyle::drawSpacedText (g, "CORVANE", px (421.5f, 118.0f), ArtStyle::font (21.0f * scale, true), 0.22f, ArtStyle::label);
    g.setColour (ArtStyle::plateHighlight);
    g.fillRect (juce::Rectangle<float> (96.0f * scale, 1.0f * scale).withCentre (px (421.5f, 133.0f)));
    ArtStyle::drawSpacedText (g, "VANDRELL", px (421.5f, 143.0f), ArtStyle::withCapHeight (ArtStyle::font (10.0f), 6.0f * scale), 0.5f, ArtStyle::scale);
}

// Finds the plate that holds a point given in design units; a point outside every plate trips the
// assertion in debug builds and falls back to the first plate.
const Plate& plateAround (juce::Point<float> point)
{
    for (auto& plate : plates)
        if (juce::Rectangle<float>::leftTopRightBottom (plate.x0, plate.y0, plate.x1, plate.y1).contains (point))
            return plate;
    jassertfalse;
    return plates[0];
}

/** Printed values around a knob at the positions its range puts them, value = start + span * p ^ (1 / skew):
    a tick for every value, and its number where the number fits on the knob's plate. */
void paintScale (juce::Graphics& g, const char* knob, float radius, float start, float end, float skew, std::initializer_list<std::pair<float, const char*>> marks)
{
    auto& k = PanelGeometry::knob (knob);
    const auto centre = PanelGeometry::knobCentre (k);
    const auto& plate = plateAround (centre);
    // The plate shrunk by 1.5 units: a number is printed only if its whole box fits inside this
    // area.
    const auto room = juce::Rectangle<float>::leftTopRightBottom (plate.x0, plate.y0, plate.x1, plate.y1).reduced (1.5f);
    const auto font = scaleFont();
    for (auto [value, text] : marks)
    {
        // Inverts the range in the comment above, giving the knob's normalised position: on the
        // low-pass scale, 20 to 20000 with skew 0.5, 5000 gives sqrt(4980 / 19980), about 0.5, so
        // 5K prints halfway along the arc.
        const auto p = std::pow ((value - start) / (end - start), skew);
        const auto angle = KnobPainter::angleFor (p);
        g.setColour (ArtStyle::scale.withAlpha (0.7f));
        // Every mark gets a tick, from 4 to 1.5 units inside the radius, even where its number
        // does not fit.
        g.drawLine (juce::Line<float> (px (KnobPainter::polar (centre, radius - 4.0f, angle)), px (KnobPainter::polar (centre, radius - 1.5f, angle))), 1.6f);

        // The number's box stands off the ring by its half-width beside it and its half-height above or below.
        const auto halfWidth = widthOf (text, font) * 0.5f, halfHeight = scaleCap * 0.5f;
        // Where the angle's sine is zero only the half-height adds to the distance, and where its
        // cosine is zero only the half-width, so the box's near edge stays about 1 unit off the
        // radius at every angle.
        const auto distance = radius + 1.0f + halfWidth * std::abs (std::sin (angle)) + halfHeight * std::abs (std::cos (angle));
        // The two ends of the scale sit just below the ring's first and last LED.
        const auto atEnd = p <= 0.0f || p >= 1.0f;
        // The end marks skip that rule: they sit 7 units inside the radius on their angle and then
        // drop by the half-height plus 5 units.
        const auto at = atEnd ? KnobPainter::polar (centre, radius - 7.0f, angle).translated (0.0f, halfHeight + 5.0f)
                              : KnobPainter::polar (centre, distance, angle);
        if (room.contains (juce::Rectangle<float> (halfWidth * 2.0f, halfHeight * 2.0f).withCentre (at)))
            ArtStyle::drawSpacedText (g, text, px (at), font, 0.0f, ArtStyle::scale);
    }
}

void paintEndLabels (juce::Graphics& g, const char* knob, float radius, float angle, const juce::String& minText, const juce::String& maxText)
{
    auto& k = PanelGeometry::knob (knob);
    const auto centre = PanelGeometry::knobCentre (k);
    // minText goes at minus the angle and maxText at plus the angle, both at the same radius in
    // the legend style.
    legend (g, minText, KnobPainter::polar (centre, radius, -angle));
    legend (g, maxText, KnobPainter::polar (centre, radius, angle));
}

void paintKnobLabel (juce::Graphics& g, const char* knob, const juce::String& text, float below)
{
    auto& k = PanelGeometry::knob (knob);
    const auto centre = PanelGeometry::knobCentre (k);
    // The label's centre lies below the knob by its radius plus the caller's extra gap, all in
    // design units.
    label (g, text, { centre.x, centre.y + PanelGeometry::knobRadius (k) + below });
}

/** The printed positions of a three-way selector, each on the label button that chooses it. With three, the
    middle one is shifted so that the gaps between the words are equal. Returns the right end of the row. */
float paintSelectorLegends (juce::Graphics& g, const char* labels[3], const juce::StringArray& texts)
{
    const auto font = legendFont();
    float x[3] {}, w[3] {};
    // A null entry means no button and no legend at that position; when the middle entry is null,
    // texts[1] is never used.
    for (int i = 0; i < 3; ++i)
        if (labels[i] != nullptr)
        {
            x[i] = labelButton (labels[i]).centreX;
            w[i] = widthOf (texts[i], font);
        }
    if (labels[1] != nullptr)
        x[1] = 0.5f * ((x[0] + w[0] * 0.5f) + (x[2] - w[2] * 0.5f));
    for (int i = 0; i < 3; ++i)
        if (labels[i] != nullptr)
            legend (g, texts[i], { x[i], labelButton (labels[i]).centreY });
    // The right end of the third word in design units, which paintFilter uses to place its unit;
    // it comes out 0 if the third entry is null.
    return x[2] + w[2] * 0.5f;
}

/** A notch or peak glyph: the response shape of one curve setting, narrow for a high Q. */
void paintCurveGlyph (juce::Graphics& g, juce::Point<float> centre, int curve, juce::Colour accent)
{
    // Indexed by curve, so curve must be 0 to 5; the widths are mirrored, so curves 0 and 5, 1 and
    // 4, and 2 and 3 share a width and differ only in being a notch or a peak.
    static const float widths[] = { 0.18f, 0.34f, 0.6f, 0.6f, 0.34f, 0.18f };
    const bool notch = curve < 3;
    const auto w = 15.0f, h = 9.0f;
    juce::Path p;
    for (int i = 0; i <= 48; ++i)
    {
        // 49 samples run from -0.5 to 0.5 across the 15-unit glyph width.
        const auto x = -0.5f + (float) i / 48.0f;
        // A Gaussian with standard deviation 0.3 times the curve's width, since 2 * w * w * 0.09
        // equals 2 * (0.3 w)^2; for curve 0 that is 0.054 of the glyph width, a sharp spike.
        const auto shape = std::exp (-(x * x) / (2.0f * widths[curve] * widths[curve] * 0.09f));
        // A notch's flanks sit at -0.3 h and its centre reaches +0.45 h, downward on screen; a
        // peak is its mirror image.
        const auto y = notch ? -h * 0.3f + shape * h * 0.75f : h * 0.3f - shape * h * 0.75f;
        const auto point = px (centre.x + x * w, centre.y + y);
        if (i == 0)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
    }
    g.setColour (accent);
    g.strokePath (p, juce::PathStrokeType (1.6f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintBand (juce::Graphics& g, int band)
{
    const auto accent = ArtStyle::band;
    const juce::String n (band);
    const auto rangeLabel = labelButton (band == 1 ? "rng1Label" : "rng2Label");
    const auto rangeSwitch = toggle (band == 1 ? "range1sw" : "range2sw");
    // "RANGE" in the part of the label button the switch leaves free.
    label (g, "RANGE", { (rangeLabel.centreX - rangeLabel.width * 0.5f + rangeSwitch.centreX - rangeSwitch.width * 0.5f) * 0.5f, rangeLabel.centreY });
    const char* rangeLabels1[] = { "rng1Range0", "rng1Range1", "rng1Range2" };
    const char* rangeLabels2[] = { "rng2Range0", "rng2Range1", "rng2Range2" };
    const juce::String times (juce::CharPointer_UTF8 ("\xc3\x97"));
    paintSelectorLegends (g, band == 1 ? rangeLabels1 : rangeLabels2, { times + "1", times + "10", times + "100" });

    // The start, end and skew given here stand for the band knob's range, so the numbers land at
    // the positions the knob reaches for those values.
    paintScale (g, band == 1 ? "np1" : "np2", 62.5f, 20.0f, 20000.0f, 0.45f, { { 20.0f, "20" }, { 200.0f, "200" }, { 1000.0f, "1K" }, { 2000.0f, "2K" }, { 5000.0f, "5K" }, { 10000.0f, "10K" }, { 20000.0f, "20K" } });

    auto& active = toggle (band == 1 ? "rio1" : "rio2");
    // The band name is centred 14 design units left of the active toggle's left edge.
    label (g, "N/P" + n, { active.centreX - active.width * 0.5f - 14.0f, active.centreY });

    auto& selector = slider (band == 1 ? "np1st" : "np2st");
    for (int curve = 0; curve < 6; ++curve)
    {
        // Builds the names np1Curve0 to np1Curve5, or the np2 set; the temporary string lives to
        // the end of the statement, which covers the lookup.
        auto& glyph = labelButton ((juce::String (band == 1 ? "np1Curve" : "np2Curve") + juce::String (curve)).toRawUTF8());
        paintCurveGlyph (g, { glyph.centreX, glyph.centreY }, curve, accent);
    }
    label (g, "CURVE", { selector.centreX, selector.centreY + 40.0f });
}

void paintFollower (juce::Graphics& g, int follower)
{
    const bool first = follower == 1;
    const juce::String n (follower);
    paintKnobLabel (g, first ? "attack" : "attack2", "ATTACK", 6.5f);
    paintKnobLabel (g, first ? "release" : "release2", "RELEASE", 6.5f);
    paintKnobLabel (g, first ? "amount" : "amount2", "AMOUNT", 6.5f);
    // The amount knob's end signs sit 26 units out, at minus and plus 1.95 on the knob's angle
    // scale.
    paintEndLabels (g, first ? "amount" : "amount2", 26.0f, 1.95f, juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")), "+");

    auto& onOff = labelButton (first ? "ef1Label" : "ef2Label");
    auto& onOffSwitch = toggle (first ? "env1onoff" : "env2onoff");
    // The follower name is centred on its label button horizontally, and vertically halfway
    // between the bottom edges of the switch and the button.
    label (g, "EF" + n, { onOff.centreX, (onOffSwitch.centreY + onOffSwitch.height * 0.5f + onOff.centreY + onOff.height * 0.5f) * 0.5f });

    auto& speed = slider (first ? "envsp1" : "envsp2");
    label (g, "SPEED", { speed.centreX, speed.centreY - 19.0f });
    const char* speedLabels1[] = { "ef1Speed0", "ef1Speed1", "ef1Speed2" };
    const char* speedLabels2[] = { "ef2Speed0", "ef2Speed1", "ef2Speed2" };
    paintSelectorLegends (g, first ? speedLabels1 : speedLabels2, { "1", "2", "3" });

    // Each follower's LEVEL knob has its own name: envtunelowcut for the first and envtunehighcut
    // for the second.
    paintKnobLabel (g, first ? "envtunelowcut" : "envtunehighcut", "LEVEL", 9.5f);

    // The route selector sits on the filter plate, between the two filters it can steer, in a recess of its
    // own so that its legends are not read with the filter's scale.
    auto& route = slider (first ? "envsw" : "envsw2");
    const auto centre = juce::Point<float> (route.centreX, route.centreY);
    // The recess spans 246 to 330 design units vertically; its sides reach 29 and 25 units from
    // the selector for the first follower and 26 and 28 for the second.
    const auto inset = juce::Rectangle<float>::leftTopRightBottom (centre.x - (first ? 29.0f : 26.0f), 246.0f, centre.x + (first ? 25.0f : 28.0f), 330.0f) * scale;
    g.setColour (ArtStyle::plate.darker (0.16f));
    g.fillRoundedRectangle (inset, 5.0f);
    g.setColour (ArtStyle::plateShadow.withAlpha (0.8f));
    // The dark top edge and light bottom edge make the recess read as sunk into the plate, the
    // reverse of the plate's own top highlight.
    g.drawLine (inset.getX() + 5.0f, inset.getY() + 0.75f, inset.getRight() - 5.0f, inset.getY() + 0.75f, 1.5f);
    g.setColour (ArtStyle::plateHighlight.withAlpha (0.6f));
    g.drawLine (inset.getX() + 5.0f, inset.getBottom() - 0.75f, inset.getRight() - 5.0f, inset.getBottom() - 0.75f, 1.5f);
    // The two route legends sit 36 units out at minus and plus routeAngle: HPF and N/P1 for the
    // first follower, N/P2 and LPF for the second.
    legend (g, first ? "HPF" : "N/P2", KnobPainter::polar (centre, 36.0f, -PanelGeometry::routeAngle));
    legend (g, first ? "N/P1" : "LPF", KnobPainter::polar (centre, 36.0f, PanelGeometry::routeAngle));
    label (g, "EF" + n + " ROUTE", { route.centreX, route.centreY + 29.0f });
}

void paintFilter (juce::Graphics& g, bool highPass)
{
    // highPass picks the high-pass set of control names; false paints the low-pass side.
    auto& slope = slider (highPass ? "lcslope" : "hcslope");
    label (g, "SLOPE", { slope.centreX, slope.centreY - 19.0f });
    const char* hpfLabels[] = { "hpfSlope0", "hpfSlope1", "hpfSlope2" };
    const char* lpfLabels[] = { "lpfSlope0", "lpfSlope1", "lpfSlope2" };
    // The unit follows the row on the same side for both filters.
    const auto rowEnd = paintSelectorLegends (g, highPass ? hpfLabels : lpfLabels, { "12", "24", "18" });
    // The unit uses the non-bold condensed face at 85 percent of the legend cap height.
    const auto unitFont = ArtStyle::withCapHeight (ArtStyle::condensedFont (10.0f), legendCap * 0.85f * scale);
    // The unit starts 4 units past the row's right end; its height comes from the high-pass row's
    // first button for both filters.
    ArtStyle::drawSpacedText (g, "dB", px (rowEnd + 4.0f + widthOf ("dB", unitFont) * 0.5f, labelButton (hpfLabels[0]).centreY), unitFont, 0.0f, ArtStyle::scale);

    paintKnobLabel (g, highPass ? "lcutres" : "hcutres", "RES", 10.5f);

    // Both scales use skew 0.5; the high-pass one stops at 7.5 kHz, the low-pass one at 20 kHz.
    if (highPass)
        paintScale (g, "lcut", 62.5f, 20.0f, 7500.0f, 0.5f, { { 20.0f, "20" }, { 100.0f, "100" }, { 250.0f, "250" }, { 500.0f, "500" }, { 1000.0f, "1K" }, { 2000.0f, "2K" }, { 4000.0f, "4K" }, { 7500.0f, "7.5K" } });
    else
        paintScale (g, "hcut", 62.5f, 20.0f, 20000.0f, 0.5f, { { 20.0f, "20" }, { 100.0f, "100" }, { 500.0f, "500" }, { 1000.0f, "1K" }, { 2000.0f, "2K" }, { 5000.0f, "5K" }, { 10000.0f, "10K" }, { 20000.0f, "20K" } });

    // The section's name is also its switch: the label button lies over the word and the switch.
    auto& name = labelButton (highPass ? "hpfLabel" : "lpfLabel");
    auto& onOff = toggle (highPass ? "lconoff" : "hconoff");
    // The word is centred in the strip between the name button's left edge and the switch's left
    // edge.
    const auto freeLeft = name.centreX - name.width * 0.5f, freeRight = onOff.centreX - onOff.width * 0.5f;
    label (g, highPass ? "HPF" : "LPF", { (freeLeft + freeRight) * 0.5f, name.centreY });
}

void paintDrive (juce::Graphics& g)
{
    paintEndLabels (g, "drive", 45.0f, 2.3f, "0", "100");
    auto& route = slider ("drvpos");
    label (g, "ROUTE", { route.centreX, route.centreY - 19.0f });
    // The null middle entry leaves a two-position row: POST on the first button, PRE on the other,
    // and no middle legend.
    const char* routeLabels[] = { "driveRoute0", nullptr, "driveRoute1" };
    paintSelectorLegends (g, routeLabels, { "POST", "", "PRE" });
    paintKnobLabel (g, "wetdly", "DELAY", 9.5f);
}

void paintMaster (juce::Graphics& g)
{
    // Output and mix are laid out alike: labels 14 units below the knob, end labels at radius 40
    // and angle 2.2 either side.
    paintKnobLabel (g, "moutvol", "OUTPUT", 14.0f);
    paintEndLabels (g, "moutvol", 40.0f, 2.2f, juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + "24", "+24");
    paintKnobLabel (g, "mix", "MIX", 14.0f);
    paintEndLabels (g, "mix", 40.0f, 2.2f, "WET", "DRY");
}
} // namespace

juce::Image PanelPainter::background()
{
    // Painting happens in image pixels at width by height; the supersampler draws it larger and
    // averages it down.
    return Supersampler::render (width, height, [] (juce::Graphics& g)
                                 {
        g.setGradientFill ({ ArtStyle::panelTop, 0.0f, 0.0f, ArtStyle::panelBottom, 0.0f, (float) height, false });
        g.fillAll();
        paintTopBar (g);
        for (auto& plate : plates)
            paintPlate (g, plate);
        paintWordmark (g);

        // Dark LEDs are painted before the knob bodies, so a knob covers any overlap; the lit LEDs
        // belong to each ring's strip.
        for (auto& ring : PanelGeometry::rings())
            RingPainter::paintUnlit (g, { px (PanelGeometry::ringCentre (ring)), ring.innerRadius * scale, ring.outerRadius * scale, ring.leds, ring.accent, ring.fromEnd });
        for (auto& knob : PanelGeometry::knobs())
            KnobPainter::paintBody (g, px (PanelGeometry::knobCentre (knob)), PanelGeometry::knobRadius (knob) * scale, knob.skirt);

        // The text comes last, so no plate, ring or knob body covers a label.
        paintFilter (g, true);
        paintFilter (g, false);
        paintBand (g, 1);
        paintBand (g, 2);
        paintFollower (g, 1);
        paintFollower (g, 2);
        paintDrive (g);
        paintMaster (g); });
}
