#pragma once

#include "core/CorvaneAudioProcessor.h"

/** What the tests may reach inside a processor beyond its public interface: its sections and the
    private state a test must set up or observe. Each accessor names what it hands out. */
struct ProcessorTestAccess
{
    static CutoffFilter& highPass (CorvaneAudioProcessor& p) { return p.highPass; }
    static CutoffFilter& lowPass (CorvaneAudioProcessor& p) { return p.lowPass; }
    static BandFilter& band1 (CorvaneAudioProcessor& p) { return p.band1; }
    static BandFilter& band2 (CorvaneAudioProcessor& p) { return p.band2; }
    static DriveSection& driveSection (CorvaneAudioProcessor& p) { return p.driveSection; }
    static ShaperStage& stageA (CorvaneAudioProcessor& p) { return p.stageA; }
    static ShaperStage& stageB (CorvaneAudioProcessor& p) { return p.stageB; }
    static FilterSaturation& filterSaturation (CorvaneAudioProcessor& p) { return p.filterSaturation; }
    static EnvelopeFollower& follower1 (CorvaneAudioProcessor& p) { return p.follower1; }
    static EnvelopeFollower& follower2 (CorvaneAudioProcessor& p) { return p.follower2; }
    static OutputSection& outputSection (CorvaneAudioProcessor& p) { return p.outputSection; }
};
