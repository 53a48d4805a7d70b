/*
 * Limits a block with a fixed 4:1 compressor at -1 dB, then a second compressor at the stored
 * threshold and ratio, then a linearly ramped make-up gain. update writes both stages and stores
 * the new make-up target atomically, and process picks it up at each block.
 */
#include "dsp/blocks/dynamics/TwoStageLimiter.h"

#include <cmath>

void TwoStageLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    firstStage.prepare (spec);
    secondStage.prepare (spec);
    // update runs before reset so that reset starts the gain at the new target with no ramp.
    update();
    reset();
}

void TwoStageLimiter::update (float stage2Ratio) noexcept
{
    secondStageRatio.store (stage2Ratio);

    firstStage.setThreshold (-1.0f);
    firstStage.setRatio (4.0f);
    firstStage.setAttack (2.0f);
    firstStage.setRelease (200.0f);
    firstStage.update();

    const auto threshold = thresholdDb.load();
    secondStage.setThreshold (threshold);
    secondStage.setRatio (stage2Ratio);
    secondStage.setAttack (0.001f);
    secondStage.setRelease (release.load());
    secondStage.update();

    // +3.75 dB minus the threshold.
    const auto compensation = -threshold > -100.0f ? std::pow (10.0f, -threshold / 20.0f) : 0.0f;
    // 10^0.1875 is +3.75 dB; for example, a threshold of -6 dB gives about 1.78 × 2.0 ≈ 3.55.
    makeUpTarget.store (std::pow (10.0f, 0.1875f) * compensation);
}

void TwoStageLimiter::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
    makeUpGain.reset (sampleRate, 0.001);
    makeUpGain.setCurrentAndTargetValue (makeUpTarget.load());
}

void TwoStageLimiter::process (juce::dsp::AudioBlock<float> block) noexcept
{
    DynamicsCompressor<float>::processInSeries (firstStage, secondStage, block);

    makeUpGain.setTargetValue (makeUpTarget.load());
    block.multiplyBy (makeUpGain);
}
