// The slow random drift of the components: the drive section decides each step, and the processor
// hands it to every section the drift reaches, in a fixed order.
#include "core/CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::applyComponentDrift()
{
    const auto drift = driveSection.drawDrift();

    if (! drift.due)
        return;

    lowPass.drift (drift.direction, follower2On.load() != 0.0f);

    driveSection.applyHarmonicDrift (drift);
    stageB.scaleDrives (drift.factor);
    filterSaturation.scaleDrive (drift.factor);
    driveSection.applyDrift (drift);
}
