// The slow random drift of the components: the drive section decides each step, and the processor
// hands it to every section the drift reaches, in a fixed order.
#include "core/CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::applyComponentDrift()
{
    const auto drift = driveSection.drawDrift();

    if (! drift.due)
        return;

    const auto s = drift.direction;
    const auto f0 = env2onoff.load() != 0.0f ? lpfFrequencySmoother.getCurrentValue() : lpfBaseFrequency.load();
    const auto d = ((hcutres.load() - lpfResRangeStart) * 0.01f / (lpfResRangeEnd - lpfResRangeStart)) * f0 * (float) s + f0;
    const auto u = juce::jlimit (lpfMinFrequency, lpfMaxFrequency.load(), d);

    notchPeakFilters.setLowPass (limitBelowNyquist (u));
    setLpfPairCutoff (u);
    updateLpfResonance (sampleRateHz, u);

    driveSection.applyHarmonicDrift (drift);
    stageB.scaleDrives (drift.factor);
    filterSaturation.scaleDrive (drift.factor);
    driveSection.applyDrift (drift);
}
