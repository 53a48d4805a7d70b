#pragma once

#include "dsp/FilterStage.h"

#include <atomic>

/** The six stages of the main filter cascade in processing order, each with its bypass flag. */
struct FilterStageSet
{
    enum StageIndex
    {
        highPassA, // first-order section of the third-order high-pass
        highPassB, // second-order section
        notchPeak1,
        notchPeak2,
        lowPassA, // first-order section of the third-order low-pass
        lowPassB, // second-order section
        numStages
    };

    FilterStageSet();

    std::array<FilterStage, numStages> stages;

    // Written by parameter handling while the audio thread reads them.
    std::array<std::atomic<bool>, numStages> bypassed;
};
