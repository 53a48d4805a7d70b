/*
 * Stands in for the processor side of the editor. Every query is answered from a public member or
 * a fixed value, and every request the editor makes is written back into those members, so a test
 * can set state before building a part and read afterwards what that part asked for. The
 * display-position getters and getBandFrequency always return zero, so anything drawn from them
 * stays still. The bare processor is declared before the value tree state that refers to it, so it
 * already exists when that state is built.
 */
#pragma once

#include "common/BareProcessor.h"
#include "core/EditorInterface.h"

/** The editor interface with no processor behind it, for the editor's parts that need only some of its
    answers. What it answers are plain members a test sets and reads; what the parts ask of it lands in
    the same members. The window attaches to a bare processor without parameters. */
class FakeEditorInterface : public EditorInterface
{
public:
    /** The settings file lives in the given folder, so that the machine's own is never touched. */
    explicit FakeEditorInterface (const juce::File& settingsFolder)
        : settings (settingsFolder)
    {
    }

    //==============================================================================
    juce::AudioProcessor& getAudioProcessor() noexcept override { return processor; }
    // The state is bound to the bare processor with no undo manager, and no parameters are added
    // to it here.
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept override { return valueTreeState; }

    float getHpfDisplayPosition() const override { return 0.0f; }
    float getLpfDisplayPosition() const override { return 0.0f; }
    float getNp1DisplayPosition() const override { return 0.0f; }
    float getNp2DisplayPosition() const override { return 0.0f; }
    float getDriveDisplayValue() const override { return 0.0f; }
    float getBandFrequency (int) const override { return 0.0f; }

    // An ID that was never delivered reads as 0. Delivering the same ID again overwrites the
    // stored value, so only the latest one is kept.
    float getDeliveredValue (const juce::String& parameterID) override { return (float) delivered.getWithDefault (parameterID, 0.0f); }
    void deliverParameterChange (const juce::String& parameterID, float value) override { delivered.set (parameterID, value); }

    // Requested and active read the same flag, so a switch takes effect at once with nothing
    // pending in between. copyStateToAbSlot records nothing, and takeStateIntoBothAbSlots puts the
    // flag back on slot A.
    void requestAbSwitch (bool makeSlotAActive) override { abSlotAActive = makeSlotAActive; }
    bool isAbSlotARequested() const noexcept override { return abSlotAActive; }
    bool isAbSlotAActive() const noexcept override { return abSlotAActive; }
    void copyStateToAbSlot (bool) override {}
    void takeStateIntoBothAbSlots() override { abSlotAActive = true; }

    // There is no folder and the list is empty, so browsing finds nothing to load. The index is
    // still kept exactly as set, even though no list entry matches it.
    juce::File getPresetFolder() const override { return {}; }
    juce::Array<juce::File> listPresetFiles() override { return {}; }
    juce::MemoryBlock loadPresetData (const juce::File&) override { return {}; }
    int getPresetIndex() const noexcept override { return presetIndex; }
    void setPresetIndex (int index) noexcept override { presetIndex = index; }

    juce::Point<float> getEditorSize() const noexcept override { return editorSize; }
    void setEditorSize (juce::Point<float> size) noexcept override { editorSize = size; }
    int getEditorSampleRate() const noexcept override { return editorSampleRate; }
    void setEditorSampleRate (int sampleRate) noexcept override { editorSampleRate = sampleRate; }
    float getLpfMaximum() const noexcept override { return lpfMaximum; }
    void setLpfMaximum (float frequency) noexcept override { lpfMaximum = frequency; }

    // Nothing in this class counts up. Apart from the reset, only a test writing
    // parameterChangeCount moves it from 0.
    int getParameterChangeCount() const noexcept override { return parameterChangeCount; }
    void resetParameterChangeCount() noexcept override { parameterChangeCount = 0; }

    SettingsFile& getSettings() noexcept override { return settings; }
    const juce::String& getWrapperName() const noexcept override { return wrapperName; }
    const juce::String& getOperatingSystemName() const noexcept override { return operatingSystemName; }

    //==============================================================================
    juce::NamedValueSet delivered;
    bool abSlotAActive = true;
    int presetIndex = 0, editorSampleRate = 44100, parameterChangeCount = 0;
    // 839 by 563 is half the background picture's 1678 by 1126.
    juce::Point<float> editorSize { 839.0f, 563.0f };
    float lpfMaximum = 20000.0f;
    juce::String wrapperName { "VST3" }, operatingSystemName { "Linux" };

private:
    // Declared before valueTreeState so it is constructed first, because the state holds a
    // reference to it.
    BareProcessor processor;
    juce::AudioProcessorValueTreeState valueTreeState { processor, nullptr };
    SettingsFile settings;
};
