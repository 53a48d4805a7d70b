#pragma once

#include "core/CorvaneAudioProcessor.h"

/** What the tests may reach inside a processor beyond its public interface: its sections and the
    private state a test must set up or observe. Each accessor names what it hands out. */
struct ProcessorTestAccess
{
    static EnvelopeFollower& follower1 (CorvaneAudioProcessor& p) { return p.follower1; }
    static EnvelopeFollower& follower2 (CorvaneAudioProcessor& p) { return p.follower2; }
    static OutputSection& outputSection (CorvaneAudioProcessor& p) { return p.outputSection; }
};
