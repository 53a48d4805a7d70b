#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor background at twice the design frame: the panel, the top bar behind the editor's top row,
    the section plates, the knob bodies and dark LED segments, and every printed title, label, scale and
    legend, placed from the panel's layout tables. */
class PanelPainter
{
public:
    static constexpr int width = 1678, height = 1126;

    static juce::Image background();
};
