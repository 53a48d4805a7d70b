#pragma once

#include "dsp/blocks/filters/FilterStage.h"

#include <atomic>

/** A second-order Butterworth high-pass and low-pass with their cutoffs; runs the low-pass first. */
class HighLowPassPair
{
public:
    HighLowPassPair() = default;

    /** Prepares both stages; the owner then updates the coefficients and resets. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** Designs both stages at their cutoffs for this rate, keeping the filter states. */
    void updateCoefficients (double sampleRate) noexcept;

    /** Low-pass stage, then high-pass stage, each with its bypass flag. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    void setHighPassCutoff (float frequency) noexcept { highPassCutoff.store (frequency); }
    void setLowPassCutoff (float frequency) noexcept { lowPassCutoff.store (frequency); }
    void setHighPassBypassed (bool shouldBeBypassed) noexcept { highPassBypassed.store (shouldBeBypassed); }
    void setLowPassBypassed (bool shouldBeBypassed) noexcept { lowPassBypassed.store (shouldBeBypassed); }

    float getHighPassCutoff() const noexcept { return highPassCutoff.load(); }
    float getLowPassCutoff() const noexcept { return lowPassCutoff.load(); }

    static constexpr float butterworthQ = 0.70710677f; // 1 / sqrt (2) in single precision

private:
    FilterStage highPassStage;
    FilterStage lowPassStage;
    std::atomic<bool> lowPassBypassed { false };
    std::atomic<bool> highPassBypassed { false };
    std::atomic<float> highPassCutoff { 50.0f };
    std::atomic<float> lowPassCutoff { 500.0f };
    int numChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HighLowPassPair)
};
