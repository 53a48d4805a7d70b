#pragma once

#include "core/CorvaneAudioProcessor.h"

/** What the tests may reach inside a processor beyond its public interface: its sections and the
    private state a test must set up or observe. Each accessor names what it hands out. */
struct ProcessorTestAccess
{
    static DriveSection& driveSection (CorvaneAudioProcessor& p) { return p.driveSection; }
    static ShaperStage& stageA (CorvaneAudioProcessor& p) { return p.stageA; }
    static ShaperStage& stageB (CorvaneAudioProcessor& p) { return p.stageB; }
    static FilterSaturation& filterSaturation (CorvaneAudioProcessor& p) { return p.filterSaturation; }
};
