#pragma once

#include "dsp/blocks/filters/FilterStage.h"

#include <atomic>

/** One bell filter with frequency, Q and linear gain factor: the resonance peak of a filter slope.

    Frequency, Q and gain may be changed from the parameter thread or the audio thread; they take effect
    when the coefficients are recomputed (prepare or setSampleRate), without resetting the filter state.
*/
class PeakFilter
{
public:
    PeakFilter() = default;

    /** Stores the spec, prepares the filters, designs the bell and resets the filter states. */
    void prepare (double sampleRate, int blockSize, int channels);

    /** Redesigns the bell for this rate, keeping the spec and the filter states. */
    void setSampleRate (double sampleRate) noexcept;

    /** Clears the filter state. */
    void reset() noexcept { stage.reset(); }

    void process (juce::AudioBuffer<float>& buffer) noexcept;

    void setFrequency (float newFrequency) noexcept { frequency.store (newFrequency); }
    void setQ (float newQ) noexcept { q.store (newQ); }
    void setGainFactor (float newGainFactor) noexcept { gainFactor.store (newGainFactor); }
    void setBypassed (bool shouldBeBypassed) noexcept { bypassed.store (shouldBeBypassed); }

    float getFrequency() const noexcept { return frequency.load(); }
    float getQ() const noexcept { return q.load(); }
    float getGainFactor() const noexcept { return gainFactor.load(); }
    bool isBypassed() const noexcept { return bypassed.load(); }

private:
    FilterStage stage;
    std::atomic<bool> bypassed { false };
    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    std::atomic<float> frequency { 100.0f };
    std::atomic<float> q { 1.0f };
    std::atomic<float> gainFactor { 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakFilter)
};
