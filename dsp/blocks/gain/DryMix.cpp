/*
 * Maps a dry amount to a wet one: dry 0.3 gives wet 0.7, and dry -0.5 gives 1.5, which is limited
 * to 1.
 */
#include "dsp/blocks/gain/DryMix.h"

void setDryMix (DryWetStage& stage, float dry) noexcept
{
    stage.setWetMixProportion (juce::jlimit (0.0f, 1.0f, 1.0f - dry));
}
