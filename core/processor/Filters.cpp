// The one pass over the cutoffs' and bands' cascade stages.
#include "core/CorvaneAudioProcessor.h"

// The third-order high-pass, the two bands and the third-order low-pass run as one cascade of six
// stages in one pass over the block; each stage's channels are the ones it was prepared for.
void CorvaneAudioProcessor::processFilterCascade (juce::AudioBuffer<float>& wet)
{
    const auto highPassRuns = highPass.getThirdOrderRuns();
    const auto lowPassRuns = lowPass.getThirdOrderRuns();
    const FilterStageRun runs[] { highPassRuns[0], highPassRuns[1], band1.getCascadeRun(), band2.getCascadeRun(), lowPassRuns[0], lowPassRuns[1] };

    processFilterStages (runs, (int) std::size (runs), wet, wet.getNumChannels());
}
