#include "dsp/FilterStageSet.h"

FilterStageSet::FilterStageSet()
{
    for (auto& flag : bypassed)
        flag.store (false);

    // The first-order sections start silent like the others, but already at their final order, so that
    // their first coefficients never make the filters re-allocate their state on the audio thread.
    *stages[highPassA].state = std::array<float, 4> {};
    *stages[lowPassA].state = std::array<float, 4> {};
}
