#pragma once

#include "dsp/blocks/gain/DryWetStage.h"
#include "dsp/blocks/gain/SmoothedGain.h"
#include "dsp/blocks/resampling/Oversampler2x.h"
#include "dsp/blocks/shaping/M_417.h"

#include <memory>

/** Factories for the DSP objects that the sections and the circuits own through unique pointers;
    each object starts with its own defaults.
*/
std::unique_ptr<DryWetStage> createDryWetStage();

/** The module registers with the context, which must outlive it. */
std::unique_ptr<M_417> createM_417 (stk::DSPContext& context);

std::unique_ptr<SmoothedGain> createSmoothedGain();

std::unique_ptr<Oversampler2x> createOversampler2x();
