#pragma once

#include "core/CorvaneAudioProcessor.h"

#include <stdexcept>

/** What the tests may reach inside a processor beyond its public interface: its sections and the
    private state a test must set up or observe. Each accessor names what it hands out. */
struct ProcessorTestAccess
{
    //==============================================================================
    // The signal chain's sections.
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

    /** Sets the four frequency smoothers' ramps for the follower settings and snaps them to their parameters. */
    static void updateRampLengths (CorvaneAudioProcessor& p, int sampleRate) { p.updateRampLengths (sampleRate); }

    //==============================================================================
    // Parameter mirrors and the change count.

    /** The mirror of a parameter; the identifier must name one. */
    static std::atomic<float>& mirror (CorvaneAudioProcessor& p, const juce::String& parameterID)
    {
        if (auto* found = p.findMirror (parameterID))
            return *found;

        throw std::invalid_argument ("no mirror for " + parameterID.toStdString());
    }

    /** The look-up itself: nullptr for an identifier that no parameter carries. */
    static std::atomic<float>* findMirror (CorvaneAudioProcessor& p, const juce::String& parameterID) { return p.findMirror (parameterID); }

    static std::atomic<float>& activeState (CorvaneAudioProcessor& p) { return p.activeState; }
    static std::atomic<float>& previousActiveState (CorvaneAudioProcessor& p) { return p.previousActiveState; }
    static std::atomic<float>& presetIndex (CorvaneAudioProcessor& p) { return p.presetIndex; }
    static std::atomic<int>& parameterChangeCount (CorvaneAudioProcessor& p) { return p.parameterChangeCount; }

    //==============================================================================
    // Preparation, presets, A/B slots and the About window's names.
    static int sampleRateHz (const CorvaneAudioProcessor& p) { return p.sampleRateHz; }
    static const juce::Array<juce::File>& presetFiles (const CorvaneAudioProcessor& p) { return p.presetFiles; }

    static juce::MemoryBlock& abSlotA (CorvaneAudioProcessor& p) { return p.stateSlotA; }
    static juce::MemoryBlock& abSlotB (CorvaneAudioProcessor& p) { return p.stateSlotB; }
    static int& abSlotAActive (CorvaneAudioProcessor& p) { return p.stateSlotAActive; }
    static GainDipRamp& abSwitchRamp (CorvaneAudioProcessor& p) { return p.abSwitchRamp; }

    static const std::unique_ptr<SystemConfig>& systemConfig (const CorvaneAudioProcessor& p) { return p.systemConfig; }
    static juce::String& operatingSystemName (CorvaneAudioProcessor& p) { return p.operatingSystemName; }
    static juce::String getWrapperTypeName (juce::AudioProcessor::WrapperType type) { return CorvaneAudioProcessor::getWrapperTypeName (type); }
};
