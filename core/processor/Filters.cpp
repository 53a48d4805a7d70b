// The filter stages the processor runs itself: the one pass over the cutoffs' and bands' cascade
// stages, and the fixed crossfeed filters.
#include "core/CorvaneAudioProcessor.h"

juce::dsp::ProcessSpec CorvaneAudioProcessor::makeOutputSpec (int sampleRate, int samplesPerBlock) const
{
    return { (double) sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (0, getMainBusNumOutputChannels()) };
}

void CorvaneAudioProcessor::prepareFixedFilters (int sampleRate, int samplesPerBlock)
{
    const auto spec = makeOutputSpec (sampleRate, samplesPerBlock);

    crossfeedLowPass.reset();
    crossfeedLowPass.prepare (spec);
    crossfeedLowPass.setCutoffFrequency (11190.0f);

    crossfeedHighPass.reset();
    crossfeedHighPass.prepare (spec);
    crossfeedHighPass.setCutoffFrequency (496.0f);
}

// The third-order high-pass, the two bands and the third-order low-pass run as one cascade of six
// stages in one pass over the block; each stage's channels are the ones it was prepared for.
void CorvaneAudioProcessor::processFilterCascade (juce::AudioBuffer<float>& wet)
{
    const auto highPassRuns = highPass.getThirdOrderRuns();
    const auto lowPassRuns = lowPass.getThirdOrderRuns();
    const FilterStageRun runs[] { highPassRuns[0], highPassRuns[1], band1.getCascadeRun(), band2.getCascadeRun(), lowPassRuns[0], lowPassRuns[1] };

    processFilterStages (runs, (int) std::size (runs), wet, wet.getNumChannels());
}
