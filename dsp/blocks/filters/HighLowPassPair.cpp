/*
 * Holds a Butterworth low-pass stage and a Butterworth high-pass stage. Their cutoffs and bypass
 * flags are atomics that any thread may set. updateCoefficients turns the current cutoffs into new
 * designs, and process runs both stages over the buffer, low-pass first.
 */
#include "dsp/blocks/filters/HighLowPassPair.h"

void HighLowPassPair::prepare (const juce::dsp::ProcessSpec& spec)
{
    numChannels = (int) spec.numChannels;
    highPassStage.prepare (spec);
    lowPassStage.prepare (spec);
}

void HighLowPassPair::reset() noexcept
{
    highPassStage.reset();
    lowPassStage.reset();
}

void HighLowPassPair::updateCoefficients (double sampleRate) noexcept
{
    // A non-positive rate leaves the previous designs in place.
    if (sampleRate <= 0.0)
        return;

    using Designs = juce::dsp::IIR::ArrayCoefficients<float>;
    setStageCoefficients (lowPassStage, Designs::makeLowPass (sampleRate, lowPassCutoff.load(), butterworthQ));
    setStageCoefficients (highPassStage, Designs::makeHighPass (sampleRate, highPassCutoff.load(), butterworthQ));
}

void HighLowPassPair::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Each bypass flag is read once here, so a change takes effect at the next block.
    const std::array<FilterStageRun, 2> runs { { { &lowPassStage, lowPassBypassed.load() },
                                                 { &highPassStage, highPassBypassed.load() } } };
    processFilterStages (runs.data(), (int) runs.size(), buffer, numChannels);
}
