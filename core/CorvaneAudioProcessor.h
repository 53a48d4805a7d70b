#pragma once

#include "core/EditorInterface.h"
#include "core/PresetFileManager.h"
#include "core/SettingsFile.h"

#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/gain/GainDipRamp.h"
#include "dsp/sections/BandFilter.h"
#include "dsp/sections/CutoffFilter.h"
#include "dsp/sections/DriveSection.h"
#include "dsp/sections/EnvelopeFollower.h"
#include "dsp/sections/FilterSaturation.h"
#include "dsp/sections/OutputSection.h"
#include "dsp/sections/ShaperStage.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/** The plug-in's audio processor: buses, the 52 parameters with their mirrors, the state, presets
    and A/B, and the signal chain as sections it runs in order. One instance per plug-in instance,
    created by the format wrapper through the plug-in's entry (plugin/), which also gives it the
    editor's factory. Its public face is the host's interface and the editor's
    (core/EditorInterface.h); everything else, the sections included, is private.

    The member functions are defined by concern: CorvaneAudioProcessor.cpp holds the lifecycle, the
    state, the buses and the block processing; the files under processor/ hold the rest, each named
    in the section comments below. */
class CorvaneAudioProcessor : public juce::AudioProcessor
    , public juce::AudioProcessorValueTreeState::Listener
    , public juce::MultiTimer
    , public EditorInterface
{
public:
    /** Where an instance keeps its presets and its settings file. */
    struct Folders
    {
        juce::File presetFolder = PresetFileManager::getDefaultPresetFolder();
        juce::File settingsFolder = SettingsFile::getDefaultSettingsFolder();
    };

    /** Makes the editor the host asks for. Built without one, the processor has no editor. */
    using EditorFactory = std::function<juce::AudioProcessorEditor*(EditorInterface&)>;

    /** Uses the user's preset folder and settings folder. */
    explicit CorvaneAudioProcessor (EditorFactory makeEditor = {});

    /** Uses the given folders, so that an instance can be built without touching the machine's own. */
    explicit CorvaneAudioProcessor (const Folders& folders, EditorFactory makeEditor = {});

    ~CorvaneAudioProcessor() override;

    //==============================================================================
    // Lifecycle and the host's questions (CorvaneAudioProcessor.cpp; prepareToPlay in
    // processor/Preparation.cpp).
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    // The editor comes from the factory the processor was built with, so the processor needs nothing of
    // the editor. Without a factory (the processor's own tests, the AAX description) it tells the host
    // that there is no editor and creates none, which keeps the two answers consistent.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    // State and buses (CorvaneAudioProcessor.cpp).
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Parameters: the table, the layout and the mirrors (processor/ParameterTable.cpp); the change
    // handlers (processor/ParameterHandlers.cpp).
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    //==============================================================================
    // The editor interface (core/EditorInterface.h): everything the editor may use. The display
    // values are defined in processor/Displays.cpp, the A/B switch in processor/AbCompare.cpp, the
    // rest (the A/B slots' contents among it) in CorvaneAudioProcessor.cpp.
    juce::AudioProcessor& getAudioProcessor() noexcept override { return *this; }
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept override { return valueTreeState; }

    float getBandFrequency (int band) const override;
    float getDeliveredValue (const juce::String& parameterID) override;
    void deliverParameterChange (const juce::String& parameterID, float value) override;

    // A/B compare switch, on the message thread. The state moves on the message thread once the dip
    // ramp has brought the output down and holds it there, or at once when no audio runs; nothing of
    // it happens on the audio thread.
    void requestAbSwitch (bool makeSlotAActive) override;
    bool isAbSlotARequested() const noexcept override { return requestedAbSlot >= 0 ? requestedAbSlot == 1 : stateSlotAActive != 0; }
    bool isAbSlotAActive() const noexcept override { return stateSlotAActive != 0; }
    void copyStateToAbSlot (bool slotA) override;
    void takeStateIntoBothAbSlots() override;

    juce::File getPresetFolder() const override;
    juce::Array<juce::File> listPresetFiles() override;
    juce::MemoryBlock loadPresetData (const juce::File& presetFile) override;
    int getPresetIndex() const noexcept override;
    void setPresetIndex (int index) noexcept override;

    juce::Point<float> getEditorSize() const noexcept override;
    void setEditorSize (juce::Point<float> size) noexcept override;
    int getEditorSampleRate() const noexcept override;
    void setEditorSampleRate (int sampleRate) noexcept override;
    float getLpfMaximum() const noexcept override;
    void setLpfMaximum (float frequency) noexcept override;

    int getParameterChangeCount() const noexcept override;
    void resetParameterChangeCount() noexcept override;

    SettingsFile& getSettings() noexcept override;
    const juce::String& getWrapperName() const noexcept override;
    const juce::String& getOperatingSystemName() const noexcept override;

    // Read by the editor's LED rings and range switches on the message thread; they only read
    // (processor/Displays.cpp, as are the band frequency and the low-pass maximum above).
    float getHpfDisplayPosition() const override;
    float getLpfDisplayPosition() const override;
    float getNp1DisplayPosition() const override;
    float getNp2DisplayPosition() const override;
    float getDriveDisplayValue() const override;

private:
    // The tests' one way past the closed doors: they reach sections and private state through it.
    friend struct ProcessorTestAccess;
    // The parameter table names the mirrors.
    friend struct ParameterTable;

    struct ParameterHandler
    {
        const juce::String& id;
        void (*handle) (CorvaneAudioProcessor&, float);
    };

    // The change handlers in dispatch order (processor/ParameterHandlers.cpp).
    static const ParameterHandler parameterHandlers[52];

    static constexpr int abSwitchTimer = 0;

    // Lifecycle and block processing (CorvaneAudioProcessor.cpp).
    void loadStartupPreset();
    void processBlockSection (juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    /** The name of a framework wrapper type as the About window shows it. */
    static juce::String getWrapperTypeName (juce::AudioProcessor::WrapperType type);

    // The per-block chain: the stages in order, each a section or the processor's hand-over between
    // sections (CorvaneAudioProcessor.cpp).
    void processChain (juce::AudioBuffer<float>& wet);

    // Parameters (processor/ParameterTable.cpp, processor/ParameterHandlers.cpp).
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void redeliver (const juce::String& parameterID);

    /** The mirror that holds the last value delivered for a parameter identifier, or nullptr for
        an identifier that no parameter carries. */
    std::atomic<float>* findMirror (const juce::String& parameterID) noexcept;
    void raiseChangeCount() noexcept { ++parameterChangeCount; }

    // A/B compare switch (processor/AbCompare.cpp).
    void performAbSwitch (bool makeSlotAActive);

    // Preparation (processor/Preparation.cpp).
    void applyInitialSignalSettings();
    void prepareBlockBuffers (int numChannels, int sidechainChannels, int numSamples);

    // Envelope followers: their input, times and the targets they set (processor/EnvelopeFollowers.cpp).
    void applyFollowerTimes();
    void processEnvelopeFollowers();
    void updateEnvelopeTargets (int numSamples);

    // Cutoff and band frequencies: one step per block, the smoothers' ramps (processor/FilterFrequencies.cpp).
    void advanceFrequencies();
    void updateRampLengths (int sampleRate);

    // The cascade pass (processor/Filters.cpp).
    void processFilterCascade (juce::AudioBuffer<float>& wet);

    // The shaper stages' oversampling path and the latency it adds (processor/ShaperStages.cpp).
    void updateOversampling();

    // The components' drift, decided by the drive section and handed to the sections it reaches
    // (processor/ComponentDrift.cpp).
    void applyComponentDrift();

    //==============================================================================
    // Data members, in construction order: the mirrors come before the value-tree state, which reads
    // them to build the layout.

    // Ramp lengths of the frequency smoothers, in seconds.
    const float fastRampSeconds = 0.0001f, followerRampSeconds = 0.002f, muRampSeconds = 0.0023f;

    // The sample-rate context of every drive module the processor owns; it outlives them.
    stk::DSPContext dspContext;

    // Deliveries counted for the editor's preset-modified marker (capped at 250).
    std::atomic<int> parameterChangeCount { 0 };

    // Parameter mirrors: the last value delivered for each parameter, read by the signal chain.
    // They start at the layout's defaults, raw (some lie outside their parameter's range).
    std::atomic<float> highPassCutoff { 20.0f }, lowPassCutoff { 20000.0f }, band1Frequency { 20.0f }, band2Frequency { 20.0f };
    std::atomic<float> activeState { 1.0f }, previousActiveState { 1.0f };
    std::atomic<float> band1On { 0.0f }, band2On { 0.0f }, band1Range { 0.0f }, band2Range { 0.0f };
    std::atomic<float> band1Curve { 3.0f }, band2Curve { 3.0f };
    std::atomic<float> presetIndex { 0.0f };
    std::atomic<float> dryWetMix { 0.0f }, highPassResonance { 0.707f }, lowPassResonance { 0.707f }, wetOutputGainDb { 0.0f };
    std::atomic<float> oversamplingOn { 0.0f }, driveAmount { 0.0f };
    std::atomic<float> follower1Attack { 0.0f }, follower1Release { 2000.0f }, follower1Amount { 0.0f };
    std::atomic<float> follower2Attack { 0.0f }, follower2Release { 1.0f }, follower2Amount { 0.0f };
    std::atomic<float> follower1Route { 1.0f }, follower2Route { 1.0f }, highPassOn { 1.0f }, lowPassOn { 1.0f };
    std::atomic<float> follower1Speed { 0.0015f }, follower2Speed { 0.0015f }, oversamplingType { 1.0f };
    std::atomic<float> dryPolarityInverted { 0.0f }, wetPolarityInverted { 0.0f }, highPassSlope { 0.0f }, lowPassSlope { 0.0f };
    std::atomic<float> driveRoute { 0.0f }, band1RangeOn { 0.0f }, band2RangeOn { 0.0f }, overdriveOn { 0.0f };
    std::atomic<float> delayMs { 0.0f }, sidechainOn { 0.0f }, steppedCutoffsOn { 0.0f };
    std::atomic<float> follower1On { 0.0f }, follower2On { 0.0f }, band1PeakType { 1.0f }, band2PeakType { 1.0f };
    std::atomic<float> highPassStep { 0.0f }, lowPassStep { 0.0f };
    std::atomic<float> follower1Level { 0.0f }, follower2Level { 0.0f }, muModeOn { 0.0f }, delayPosition { 0.0f };

    // Parameters, presets, A/B compare slots and settings.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;

    PresetFileManager presetFileManager;
    juce::Array<juce::File> presetFiles; // the ordered preset list, shared with the preset bar

    // The A/B compare slots, each a binary state block; both hold the start-up state at first.
    juce::MemoryBlock stateSlotA, stateSlotB;
    int stateSlotAActive = 0;
    GainDipRamp abSwitchRamp;

    // Set on the audio thread when the A/B dip reaches its bottom (the ramp's callback); the timer sees
    // it on the message thread.
    std::atomic<bool> abSwitchDue { false };
    // Blocks that have advanced the dip ramp: a count still at its value of the request means no audio.
    std::atomic<juce::uint32> rampedBlockCount { 0 };
    int requestedAbSlot = -1; // -1: none pending, 0: slot B, 1: slot A
    juce::uint32 abSwitchRequestTime = 0, rampedBlocksAtRequest = 0;

    // Empty for a processor that opens no editor.
    const EditorFactory editorFactory;

    // Editor values that outlive any one editor.
    float editorWidth = 839.0f, editorHeight = 563.0f;
    int editorSampleRate = 44100;

    std::unique_ptr<SettingsFile> settingsFile;

    juce::String wrapperTypeName, operatingSystemName;

    int sampleRateHz = 44100, blockSize = 1024;

    //==============================================================================
    // Block-sized work buffers, sized in prepareToPlay (and again only for a longer block).
    juce::AudioBuffer<float> workBuffer, fadeBuffer, dryInputBuffer, sidechainBuffer;

    //==============================================================================
    // The signal chain's sections, in the order processChain runs them.

    // The envelope followers, which move the cutoffs and bands (processor/EnvelopeFollowers.cpp). Their
    // attacks count down from 2000 and 3000 ms; the first moves nothing until its amount arrives.
    EnvelopeFollower follower1 { { 2000.0, 0 } }, follower2 { { 3000.0, 1 } };

    // The drive section runs before shaper stage A, or after the output delay.
    DriveSection driveSection { dspContext, getMainBusNumInputChannels(), getMainBusNumOutputChannels() };
    ShaperStage stageA { dspContext, { true, { 0.1f } }, (size_t) juce::jmax (1, getMainBusNumInputChannels()) };

    CutoffFilter highPass { CutoffFilter::highPassSettings }, lowPass { CutoffFilter::lowPassSettings };
    BandFilter band1, band2;

    FilterSaturation filterSaturation { dspContext };
    ShaperStage stageB { dspContext, { false, { 0.1f, 0.022f } }, (size_t) juce::jmax (1, getMainBusNumInputChannels()) };

    // The wet path's output stages.
    OutputSection outputSection { dspContext };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
