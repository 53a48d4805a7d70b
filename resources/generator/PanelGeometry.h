#pragma once

#include "KnobPainter.h"

#include <gui/panel/PanelLayout.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>

/** Where the knob strips' frames land on the panel. A knob's body is static, so it is printed on the
    background and its strip carries only what moves (the pointer, the lit LEDs); this table makes both
    agree on each knob's centre and radius. Design-frame units (839 x 563) unless a name says otherwise. */
class PanelGeometry
{
public:
    /** The place of the given name in one of the layout tables (a missing name is a fault of the generator). */
    template <size_t N>
    static const PanelLayout::Place& place (const PanelLayout::Place (&table)[N], const char* name)
    {
        for (auto& p : table)
            if (std::strcmp (p.name, name) == 0)
                return p;
        jassertfalse;
        return table[0];
    }

    struct Knob
    {
        const char* slider; // the slider's place in PanelLayout::sliders
        const char* strip; // the picture whose frames it draws
        int frameWidth, frameHeight;
        float verticalDivisor; // the frame's centre sits at this fraction (1 / divisor) of the slider height
        float widthFactor; // frame width as a share of the slider width
        float radius; // knob radius as a share of half the frame's smaller side
        juce::Colour accent;
        KnobPainter::Skirt skirt;
        KnobPainter::Pointer pointer;
    };

    struct Ring
    {
        const char* ring; // the ring's place in PanelLayout::rings
        const char* knob; // the slider it surrounds
        const char* strip;
        int frameWidth, frameHeight;
        float innerRadius, outerRadius; // design units
        int leds;
        juce::Colour accent;
        bool fromEnd;
    };

    static const std::vector<Knob>& knobs();
    static const std::vector<Ring>& rings();
    static const Knob& knob (const char* slider);

    /** Centre of a knob's frame and its radius, in design units. */
    static juce::Point<float> knobCentre (const Knob& knob);
    static float knobRadius (const Knob& knob);
    /** Frame pixels per design unit. */
    static float frameScale (const Knob& knob);

    /** Ring centre in its frame's pixels: the centre of the knob it surrounds. */
    static juce::Point<float> ringCentreInFrame (const Ring& ring);
    static juce::Point<float> ringCentre (const Ring& ring);

    /** The horizontal offsets (design units, from the control's centre) of the three positions of the
        three-way selectors, averaged over the label buttons under them (one strip serves them all); and
        the height of the toggle's pivot. */
    static std::array<float, 3> selectorPositions();
    static constexpr float togglePivotY = -5.0f;

    /** Pointer angles of the six curve positions of a notch/peak selector (band 1 or 2), each towards its
        own printed glyph: the two bands' glyphs do not sit quite alike, so neither do their strips. */
    static std::array<float, 6> curveAngles (int band);
    /** Pointer angles of the two envelope route positions. */
    static constexpr float routeAngle = 0.4f;
};
