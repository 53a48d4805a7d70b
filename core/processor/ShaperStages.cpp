// The shaper stages' oversampling path and the latency it adds.
#include "core/CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::updateOversampling()
{
    // The dry path is delayed by exactly what the oversampled shaper stages add to the wet path, and
    // the host is told the same figure; both follow the path the shaper stages really take.
    const auto path = ShaperStage::choosePath (oversamplingOn.load() != 0.0f, oversamplingType.load(), sampleRateHz);
    const juce::dsp::ProcessSpec spec { (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, getMainBusNumInputChannels()) };

    stageA.setOversamplingPath (path, spec);
    stageB.setOversamplingPath (path, spec);
    setLatencySamples (stageA.getLatencySamples() + stageB.getLatencySamples());
}
