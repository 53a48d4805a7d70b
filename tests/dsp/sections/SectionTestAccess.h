#pragma once

#include "dsp/sections/BandFilter.h"
#include "dsp/sections/CutoffFilter.h"

/** What the tests observe inside the cutoff and band sections beyond their interfaces: the frequency
    smoothers, the filters and stages with their settings. Read-only, except for retuning a cutoff as
    the drift would, to a frequency chosen by the test. */
struct SectionTestAccess
{
    static const juce::SmoothedValue<float>& frequencySmoother (const CutoffFilter& f) { return f.frequencySmoother; }
    static const StateVariableFilter& pairFilter (const CutoffFilter& f, size_t index) { return f.pairFilters[index]; }
    static const PeakFilter& resonancePeak (const CutoffFilter& f) { return f.resonancePeak; }
    static const FilterStage& thirdOrderStage (const CutoffFilter& f, size_t index) { return f.thirdOrderStages[index]; }
    static bool isThirdOrderBypassed (const CutoffFilter& f) { return f.thirdOrderBypassed.load(); }
    static void applyDriftedCutoff (CutoffFilter& f, float frequency) { f.applyDriftedCutoff (frequency); }

    static const juce::SmoothedValue<float>& frequencySmoother (const BandFilter& b) { return b.frequencySmoother; }
    static const FilterStage& stage (const BandFilter& b) { return b.stage; }
    static bool isBypassed (const BandFilter& b) { return b.bypassed.load(); }
    static float q (const BandFilter& b) { return b.q; }
    static int curveType (const BandFilter& b) { return b.curveType.load(); }
    static float stageFrequency (const BandFilter& b) { return b.stageFrequency.load(); }
};
