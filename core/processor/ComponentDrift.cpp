// The slow random drift of the components: the drive section decides each step, and the processor
// hands it to every section the drift reaches, in a fixed order.
#include "core/CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::applyComponentDrift()
{
    const auto drift = driveSection.drawDrift();

    if (! drift.due)
        return;

    const auto s = drift.direction;
    const auto f0 = follower2On.load() != 0.0f ? lowPass.getCurrentFrequency() : lowPass.getBaseFrequency();
    const auto d = ((lowPassResonance.load() - lowPass.getResonanceRangeStart()) * 0.01f / (lowPass.getResonanceRangeEnd() - lowPass.getResonanceRangeStart())) * f0 * (float) s + f0;

    lowPass.applyDriftedCutoff (d);

    driveSection.applyHarmonicDrift (drift);
    stageB.scaleDrives (drift.factor);
    filterSaturation.scaleDrive (drift.factor);
    driveSection.applyDrift (drift);
}
