#pragma once

#include "dsp/blocks/gain/DryWetStage.h"

/** Gives the stage the wet proportion 1 - dry, limited to [0, 1]. */
void setDryMix (DryWetStage& stage, float dry) noexcept;
