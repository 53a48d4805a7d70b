#pragma once

#include <array>
#include <cstddef>

/** The stepped frequencies of a cutoff, as its filter snaps to them, its step selector offers them and its
    parameter names them: ten steps, each taken by the frequencies below its threshold, then the top step,
    the cutoff's maximum. Header-only, so that the editor and the parameter texts share the very tables
    the filters use.
*/
struct CutoffSteps
{
    struct Step
    {
        double below, frequency;
    };

    std::array<Step, 10> steps;
    int firstSelectorStep; // the step selector's value of the first step; the top step follows the last

    /** The selector's value of the top step, the cutoff's maximum. */
    constexpr int getTopSelectorStep() const noexcept { return firstSelectorStep + (int) steps.size(); }

    /** The step at a selector value, or nullptr for the top step and values outside. */
    constexpr const Step* getStep (int selectorStep) const noexcept
    {
        const auto index = selectorStep - firstSelectorStep;
        return index >= 0 && index < (int) steps.size() ? &steps[(std::size_t) index] : nullptr;
    }

    /** The selector's value of the step a frequency takes. */
    constexpr int getSelectorStepFor (double frequency) const noexcept
    {
        auto index = 0;

        while (index < (int) steps.size() && frequency >= steps[(std::size_t) index].below)
            ++index;

        return firstSelectorStep + index;
    }

    /** The frequency of the step a frequency takes, the maximum above the last threshold. */
    constexpr double snap (double frequency, double maximum) const noexcept
    {
        for (const auto& step : steps)
            if (frequency < step.below)
                return step.frequency;

        return maximum;
    }

    /** The high-pass's maximum, its top step. */
    static constexpr double highPassMaximum = 7500.0;

    /** The low-pass's maximum, its top step, at a sample rate: 20000 Hz below 48 kHz, 22000 Hz at exactly
        48 kHz, 24000 Hz above. */
    static constexpr int lowPassMaximumForSampleRate (double sampleRate) noexcept
    {
        if (sampleRate < 48000.0)
            return 20000;

        return sampleRate == 48000.0 ? 22000 : 24000;
    }

    static const CutoffSteps highPass, lowPass;
};

inline constexpr CutoffSteps CutoffSteps::highPass { { { { 45.0, 20.0 },
                                                         { 85.0, 70.0 },
                                                         { 125.0, 100.0 },
                                                         { 200.0, 150.0 },
                                                         { 375.0, 250.0 },
                                                         { 750.0, 500.0 },
                                                         { 1500.0, 1000.0 },
                                                         { 2500.0, 2000.0 },
                                                         { 4000.0, 3000.0 },
                                                         { 6250.0, 5000.0 } } },
                                                     0 };

inline constexpr CutoffSteps CutoffSteps::lowPass { { { { 250.0, 250.0 },
                                                        { 750.0, 500.0 },
                                                        { 1500.0, 1000.0 },
                                                        { 2500.0, 2000.0 },
                                                        { 3500.0, 3000.0 },
                                                        { 4500.0, 4000.0 },
                                                        { 5500.0, 5000.0 },
                                                        { 6500.0, 6000.0 },
                                                        { 9000.0, 8000.0 },
                                                        { 15000.0, 10000.0 } } },
                                                    1 };
