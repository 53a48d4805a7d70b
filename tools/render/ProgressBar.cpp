/*
 * Draws a 40-character bar on stderr, returning to the line's start to redraw it only when the
 * whole percentage changes; finish, also run by the destructor, ends the line once and stops
 * further drawing.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace
{
constexpr int barWidth = 40;
}

ProgressBar::ProgressBar (bool isEnabled)
    : enabled (isEnabled)
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update (double proportionDone)
{
    if (! enabled)
        return;

    // Out-of-range input is clamped; 0.537 gives 53% and 21 of 40 characters filled.
    const auto proportion = std::clamp (proportionDone, 0.0, 1.0);
    const auto percent = (int) (proportion * 100.0);

    if (percent == lastPercent)
        return;

    lastPercent = percent;
    const auto filled = (size_t) (proportion * barWidth);
    std::cerr << "\rRendering [" << std::string (filled, '#') << std::string ((size_t) barWidth - filled, '.') << "] "
              << percent << "%" << std::flush;
}

void ProgressBar::finish()
{
    // The line is ended only if something was drawn.
    if (enabled && lastPercent >= 0)
        std::cerr << std::endl;

    enabled = false;
}
