// The cutoffs' step tables and the low-pass maximum of a sample rate, which the filters, the step selectors
// and the parameter texts share.
#include "dsp/sections/CutoffSteps.h"
#include "dsp/sections/CutoffFilter.h"

#include <gtest/gtest.h>

namespace
{
// The address comparisons require each filter's settings to refer to the very table objects of
// CutoffSteps, not to copies with equal contents, so a filter's snapping and a step selector
// cannot drift apart.
TEST (CutoffSteps, TheFiltersSnapWithTheSharedTables)
{
    EXPECT_EQ (&CutoffFilter::highPassSettings.steps, &CutoffSteps::highPass);
    EXPECT_EQ (&CutoffFilter::lowPassSettings.steps, &CutoffSteps::lowPass);
    // The cast puts both sides in double, so EXPECT_EQ compares one type and the filter's stored
    // maximum must convert exactly to the shared one.
    EXPECT_EQ ((double) CutoffFilter::highPassSettings.maxFrequency, CutoffSteps::highPassMaximum);
}

// Each pair of rows sits on either side of a threshold. For high-pass, 44 Hz gives step 0 and 45
// Hz gives step 1, so 45 is where the selection changes. Low-pass starts at step 1 even for 0 Hz.
// Anything above the last threshold gives the top step: 10 for high-pass, 11 for low-pass.
TEST (CutoffSteps, SelectorStepsBetweenThresholds)
{
    struct Case
    {
        const CutoffSteps& steps;
        double frequency;
        int selectorStep;
    };

    const Case cases[] {
        { CutoffSteps::highPass, 0.0, 0 },
        { CutoffSteps::highPass, 44.0, 0 },
        { CutoffSteps::highPass, 45.0, 1 },
        { CutoffSteps::highPass, 84.0, 1 },
        { CutoffSteps::highPass, 85.0, 2 },
        { CutoffSteps::highPass, 199.0, 3 },
        { CutoffSteps::highPass, 200.0, 4 },
        { CutoffSteps::highPass, 374.0, 4 },
        { CutoffSteps::highPass, 375.0, 5 },
        { CutoffSteps::highPass, 1499.0, 6 },
        { CutoffSteps::highPass, 1500.0, 7 },
        { CutoffSteps::highPass, 3999.0, 8 },
        { CutoffSteps::highPass, 4000.0, 9 },
        { CutoffSteps::highPass, 6249.0, 9 },
        { CutoffSteps::highPass, 6250.0, 10 },
        { CutoffSteps::highPass, 7500.0, 10 },
        { CutoffSteps::highPass, 30000.0, 10 },

        { CutoffSteps::lowPass, 0.0, 1 },
        { CutoffSteps::lowPass, 249.0, 1 },
        { CutoffSteps::lowPass, 250.0, 2 },
        { CutoffSteps::lowPass, 749.0, 2 },
        { CutoffSteps::lowPass, 750.0, 3 },
        { CutoffSteps::lowPass, 5499.0, 7 },
        { CutoffSteps::lowPass, 5500.0, 8 },
        { CutoffSteps::lowPass, 6499.0, 8 },
        { CutoffSteps::lowPass, 6500.0, 9 },
        { CutoffSteps::lowPass, 8999.0, 9 },
        { CutoffSteps::lowPass, 9000.0, 10 },
        { CutoffSteps::lowPass, 14999.0, 10 },
        { CutoffSteps::lowPass, 15000.0, 11 },
        { CutoffSteps::lowPass, 24000.0, 11 },
    };

    // Streaming the frequency names the failing row, since one loop checks every case.
    for (const auto& c : cases)
        EXPECT_EQ (c.steps.getSelectorStepFor (c.frequency), c.selectorStep) << c.frequency;
}

// A frequency the filter snaps to a step selects that step, whose frequency is the one snapped to.
TEST (CutoffSteps, SnapAndSelectorAgreeAtEveryThreshold)
{
    // The maximum matches no table frequency, so a snap that returns it can only have come from
    // the top step, which has no step entry.
    const auto maximum = 12345.0;

    for (const auto* table : { &CutoffSteps::highPass, &CutoffSteps::lowPass })
    {
        for (const auto& step : table->steps)
        {
            // Each step's below value is a threshold, so checking just under it and exactly at it
            // tests both sides of every boundary.
            for (const auto frequency : { step.below - 0.01, step.below })
            {
                const auto selectorStep = table->getSelectorStepFor (frequency);
                const auto* selected = table->getStep (selectorStep);
                // When getStep returns null, the snap must fall back to the maximum passed in,
                // here 12345.
                const auto expected = selected != nullptr ? selected->frequency : maximum;

                EXPECT_EQ (table->snap (frequency, maximum), expected) << frequency;
                // Among the steps selected here, getStep is null exactly for the top selector
                // step.
                EXPECT_EQ (selected == nullptr, selectorStep == table->getTopSelectorStep()) << frequency;
            }
        }

        // Both ends lie out of range: the step below firstSelectorStep has no entry, and neither
        // has the top step.
        EXPECT_EQ (table->getStep (table->firstSelectorStep - 1), nullptr);
        EXPECT_EQ (table->getStep (table->getTopSelectorStep()), nullptr);
    }

    EXPECT_EQ (CutoffSteps::highPass.getTopSelectorStep(), 10);
    EXPECT_EQ (CutoffSteps::lowPass.getTopSelectorStep(), 11);
}

// Rates below 48000 give 20000, exactly 48000 gives 22000, and anything above gives 24000. The
// 47999.9 row shows no rounding up to 48000, and 48000.5 already counts as above.
TEST (CutoffSteps, LowPassMaximumForSampleRate)
{
    const std::pair<double, int> cases[] {
        { 8000.0, 20000 },
        { 44100.0, 20000 },
        { 47999.0, 20000 },
        { 47999.9, 20000 },
        { 48000.0, 22000 },
        { 48000.5, 24000 },
        { 48001.0, 24000 },
        { 96000.0, 24000 },
        { 192000.0, 24000 },
        { 384000.0, 24000 },
    };

    for (const auto& [rate, maximum] : cases)
        EXPECT_EQ (CutoffSteps::lowPassMaximumForSampleRate (rate), maximum) << rate;
}
} // namespace
