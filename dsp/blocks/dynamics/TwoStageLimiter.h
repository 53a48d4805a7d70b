#pragma once

#include "dsp/blocks/dynamics/DynamicsCompressor.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** Two float compressors in series and a smoothed make-up gain.

    Stage 1 is a gentle 4:1 compressor at -1 dB; stage 2 limits at the limiter's threshold.
    The make-up gain is +3.75 dB minus the threshold. Threshold, release and update() may be
    used from the parameter thread while audio runs: the new make-up target is handed to the
    audio thread through an atomic and starts its ramp at the next process call.
*/
class TwoStageLimiter
{
public:
    TwoStageLimiter() = default;

    /** Prepares both stages for the spec, applies the settings and resets. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Sets both stages from the limiter's settings, stage 2 with the given ratio, and aims the
        make-up gain at its new value.
    */
    void update (float stage2Ratio) noexcept;

    /** The same with the stage-2 ratio of the previous update (5000 before the first one). */
    void update() noexcept { update (secondStageRatio.load()); }

    /** Clears both stages' envelopes and puts the make-up gain at its target (1 ms ramps). */
    void reset() noexcept;

    /** Stage 1, stage 2, then the make-up gain ramp, one step per sample on every channel. */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    void setThreshold (float newThresholdDb) noexcept { thresholdDb.store (newThresholdDb); }
    void setRelease (float newReleaseMs) noexcept { release.store (newReleaseMs); }
    float getThreshold() const noexcept { return thresholdDb.load(); }
    float getRelease() const noexcept { return release.load(); }

    /** The make-up gain the ramp is heading for. */
    float getMakeUpTarget() const noexcept { return makeUpTarget.load(); }

    DynamicsCompressor<float>& getFirstStage() noexcept { return firstStage; }
    DynamicsCompressor<float>& getSecondStage() noexcept { return secondStage; }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    DynamicsCompressor<float> firstStage;
    DynamicsCompressor<float> secondStage;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> makeUpGain;
    double sampleRate = 44100.0;
    std::atomic<float> thresholdDb { 0.0f };
    std::atomic<float> release { 100.0f };
    std::atomic<float> secondStageRatio { 5000.0f };
    std::atomic<float> makeUpTarget { 0.0f };
};
