#pragma once

#include "core/CorvaneAudioProcessor.h"

#include <stdexcept>

/** What the tests may see inside a processor beyond its public interface: its sections and private
    state, read-only. The few writes a test needs to set up a situation that no public path reaches
    come last, each named for that situation. */
struct ProcessorTestAccess
{
    using P = CorvaneAudioProcessor;

    //==============================================================================
    // The signal chain's sections.
    static const CutoffFilter& highPass (const P& p) { return p.highPass; }
    static const CutoffFilter& lowPass (const P& p) { return p.lowPass; }
    static const BandFilter& band1 (const P& p) { return p.band1; }
    static const BandFilter& band2 (const P& p) { return p.band2; }
    static const DriveSection& driveSection (const P& p) { return p.driveSection; }
    static const ShaperStage& stageA (const P& p) { return p.stageA; }
    static const ShaperStage& stageB (const P& p) { return p.stageB; }
    static const FilterSaturation& filterSaturation (const P& p) { return p.filterSaturation; }
    static const EnvelopeFollower& follower1 (const P& p) { return p.follower1; }
    static const EnvelopeFollower& follower2 (const P& p) { return p.follower2; }
    static const OutputSection& outputSection (const P& p) { return p.outputSection; }

    //==============================================================================
    // Parameter mirrors and the change count.

    /** The mirror of a parameter; the identifier must name one. */
    static const std::atomic<float>& mirror (const P& p, const juce::String& parameterID)
    {
        if (auto* found = findMirror (p, parameterID))
            return *found;

        throw std::invalid_argument ("no mirror for " + parameterID.toStdString());
    }

    /** The look-up itself: nullptr for an identifier that no parameter carries. (The processor's own
        look-up is not const because the handlers store through it; this hands out only a view.) */
    static const std::atomic<float>* findMirror (const P& p, const juce::String& parameterID) { return const_cast<P&> (p).findMirror (parameterID); }

    static const std::atomic<float>& activeState (const P& p) { return p.activeState; }
    static const std::atomic<float>& previousActiveState (const P& p) { return p.previousActiveState; }
    static const std::atomic<float>& presetIndex (const P& p) { return p.presetIndex; }
    static const std::atomic<int>& parameterChangeCount (const P& p) { return p.parameterChangeCount; }

    //==============================================================================
    // Preparation, presets, A/B slots and the About window's names.
    static int sampleRateHz (const P& p) { return p.sampleRateHz; }
    static const juce::Array<juce::File>& presetFiles (const P& p) { return p.presetFiles; }

    static const juce::MemoryBlock& abSlotA (const P& p) { return p.stateSlotA; }
    static const juce::MemoryBlock& abSlotB (const P& p) { return p.stateSlotB; }
    static const GainDipRamp& abSwitchRamp (const P& p) { return p.abSwitchRamp; }

    /** Whether the A/B switch is still under way on the message thread: a request waits for its dip or
        for its time-out without audio, or a dip for its release. */
    static bool isAbSwitchUnderway (const P& p) { return p.isTimerRunning (P::abSwitchTimer); }

    static const SettingsFile* settingsFile (const P& p) { return p.settingsFile.get(); }
    static juce::String getWrapperTypeName (juce::AudioProcessor::WrapperType type) { return P::getWrapperTypeName (type); }

    //==============================================================================
    // Set-ups.

    /** Keeps the slow random drift from touching the chain for the next second, so that two
        processors given the same input give the same output. */
    static void holdDrift (P& p) { p.driveSection.holdDrift(); }

    /** Holds the drive circuits' own drift too, for a render that must repeat bit for bit. */
    static void holdCircuitDrift (P& p) { p.driveSection.holdCircuitDrift(); }

    /** Seeds the drive circuits' random generators, so that a render repeats. */
    static void seedCircuits (P& p, juce::int64 seed) { p.driveSection.setCircuitRandomSeed (seed); }

    /** Takes the on/off state as settled, so that the next block runs the chain without the bypass
        crossfade. */
    static void settleBypassCrossfade (P& p) { p.previousActiveState = p.activeState.load(); }
};
