#pragma once

#include "core/SettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Everything the editor and its parts (panel, preset bar, LED rings, About window) may use of the
    processor. The processor implements it; the editor side holds nothing else of it. Message thread
    unless stated otherwise.

    - The juce::AudioProcessor the editor is opened on (buses, sample rate, callback lock, host
      notices) and the value tree state its controls attach to.
    - Display values the LED rings poll, and the band frequency a range selector carries into its
      decade; lock-free reads of what the audio thread last left.
    - The last value delivered for a parameter, and a delivery of a value at once (ahead of the
      parameter's own asynchronous update).
    - A/B compare: the switch request, the active and requested slot, and the slot contents.
    - The preset list: the folder, the ordered files, a file's state data and the selected index.
    - The editor's size, the sample rate it has adapted to and the low-pass maximum that goes
      with that rate.
    - The count of parameter changes behind the preset bar's modified marker.
    - The machine's settings file, and the names the About window shows. */
class EditorInterface
{
public:
    virtual ~EditorInterface() = default;

    //==============================================================================
    virtual juce::AudioProcessor& getAudioProcessor() noexcept = 0;
    virtual juce::AudioProcessorValueTreeState& getValueTreeState() noexcept = 0;

    //==============================================================================
    // The LED rings' values: cutoff and band frequencies as positions in 0..1, and the drive.
    virtual float getHpfDisplayPosition() const = 0;
    virtual float getLpfDisplayPosition() const = 0;
    virtual float getNp1DisplayPosition() const = 0;
    virtual float getNp2DisplayPosition() const = 0;
    virtual float getDriveDisplayValue() const = 0;

    /** The frequency band 0 or 1 is set to, before its follower moves it. */
    virtual float getBandFrequency (int band) const = 0;

    //==============================================================================
    /** The last value delivered for a parameter (some start outside their range), or 0 for an
        identifier that no parameter carries. */
    virtual float getDeliveredValue (const juce::String& parameterID) = 0;

    /** Hands a value to the parameter's handler now, as the parameter tree would. */
    virtual void deliverParameterChange (const juce::String& parameterID, float value) = 0;

    //==============================================================================
    // A/B compare. The switch happens later, once the output has dipped (or at once without audio).
    virtual void requestAbSwitch (bool makeSlotAActive) = 0;

    /** The slot that the pending request asks for, else whether slot A is active. */
    virtual bool isAbSlotARequested() const noexcept = 0;
    virtual bool isAbSlotAActive() const noexcept = 0;

    /** Copies the current state into one slot (the copy button). */
    virtual void copyStateToAbSlot (bool slotA) = 0;

    /** Puts the current state into both slots and makes A active (a preset was loaded or saved). */
    virtual void takeStateIntoBothAbSlots() = 0;

    //==============================================================================
    // Presets.
    virtual juce::File getPresetFolder() const = 0;

    /** Lists the preset folder in its order, renumbering and renaming the files on the way. */
    virtual juce::Array<juce::File> listPresetFiles() = 0;

    /** The state block a preset file holds; empty when it cannot be read. */
    virtual juce::MemoryBlock loadPresetData (const juce::File& presetFile) = 0;

    /** The selected preset's place in the list, as the "patch" mirror holds it. */
    virtual int getPresetIndex() const noexcept = 0;
    virtual void setPresetIndex (int index) noexcept = 0;

    //==============================================================================
    /** The editor's design size, which outlives any one editor; also its smallest size. */
    virtual juce::Point<float> getEditorSize() const noexcept = 0;
    virtual void setEditorSize (juce::Point<float> size) noexcept = 0;

    /** The sample rate the editor last adapted its controls to. */
    virtual int getEditorSampleRate() const noexcept = 0;
    virtual void setEditorSampleRate (int sampleRate) noexcept = 0;

    /** The highest low-pass cutoff, chosen by the editor with the sample rate. The audio thread reads
        it, so the store is atomic. */
    virtual float getLpfMaximum() const noexcept = 0;
    virtual void setLpfMaximum (float frequency) noexcept = 0;

    //==============================================================================
    /** Parameter deliveries since the last reset (capped), behind the preset-modified marker. */
    virtual int getParameterChangeCount() const noexcept = 0;
    virtual void resetParameterChangeCount() noexcept = 0;

    //==============================================================================
    virtual SettingsFile& getSettings() noexcept = 0;
    virtual const juce::String& getWrapperName() const noexcept = 0;
    virtual const juce::String& getOperatingSystemName() const noexcept = 0;
};
