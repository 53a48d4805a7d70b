#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** A gain applied per block as a linear ramp from the previous block's gain to the current one.
    The setters may be called from any thread.
*/
class SmoothedGain
{
public:
    SmoothedGain() = default;

    /** The next applyTo ramps towards this gain. */
    void setGain (float newGain) noexcept { gain.store (newGain); }

    /** Jumps to this gain without a ramp. */
    void setGainImmediately (float newGain) noexcept;

    void applyTo (juce::AudioBuffer<float>& buffer) noexcept;

    /** What applyTo would do to a block of numSamples samples, without a buffer: gains receives the factor
        of each sample, and the ramp moves on as applyTo moves it. Returns false where applyTo would clear
        the samples instead (a gain of 0 throughout). */
    bool takeGains (float* gains, int numSamples) noexcept;

    float getGain() const noexcept { return gain.load(); }

private:
    float scale = 1.0f;
    std::atomic<float> gain { 0.0f };
    std::atomic<float> previousGain { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmoothedGain)
};
