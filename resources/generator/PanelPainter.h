#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor background at twice the design frame: panel, section plates, the top bar and every printed
    label, scale and legend, placed from the panel's layout tables. */
class PanelPainter
{
public:
    static constexpr int width = 1678, height = 1126;

    static juce::Image background();
};
