#pragma once

#include "core/EditorInterface.h"
#include "core/PresetFileManager.h"
#include "core/SystemConfig.h"

#include "dsp/BlockDelayLine.h"
#include "dsp/CompressorCircuit.h"
#include "dsp/DSPContext.h"
#include "dsp/DryWetStage.h"
#include "dsp/DynamicsCompressor.h"
#include "dsp/FilterCascade.h"
#include "dsp/GainDipRamp.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/M_417.h"
#include "dsp/MemberFactories.h"
#include "dsp/Oversampler2x.h"
#include "dsp/PeakFilter.h"
#include "dsp/SaturationCircuit.h"
#include "dsp/SmoothedDelayLine.h"
#include "dsp/SmoothedGain.h"
#include "dsp/StateVariableFilter.h"
#include "dsp/TwoStageLimiter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

/** The plug-in's audio processor: buses, the 52 parameters with their mirrors, the state, and the
    signal-chain members. One instance per plug-in instance, created by the format wrapper.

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
        juce::File settingsFolder = SystemConfig::getDefaultSettingsFolder();
    };

    /** Uses the user's preset folder and settings folder. */
    CorvaneAudioProcessor();

    /** Uses the given folders, so that an instance can be built without touching the machine's own. */
    explicit CorvaneAudioProcessor (const Folders& folders);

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

    // Defined beside the editor (gui/CorvaneAudioProcessorEditor.cpp), so the processor needs none of it.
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

    SystemConfig& getSettings() noexcept override;
    const juce::String& getWrapperName() const noexcept override;
    const juce::String& getOperatingSystemName() const noexcept override;

    //==============================================================================
    // Signal chain functions (on the audio thread unless stated otherwise).

    // The per-block chain, its stages in order (CorvaneAudioProcessor.cpp).
    void processChain (juce::AudioBuffer<float>& wet);

    // Envelope followers (processor/EnvelopeFollowers.cpp).
    void processEnvelopeFollower (juce::AudioBuffer<double>& detector, DynamicsCompressor<double>& dynamics, float& level);

    // Cutoff and band frequencies: smoothers and stepped cutoffs (processor/FilterFrequencies.cpp).
    double snapHpfToStep (double frequency) const;
    double snapLpfToStep (double frequency) const;
    void updateRampLengths (int sampleRate);

    // Cutoff filters and resonance peaks (processor/CutoffFilters.cpp).
    void setHpfPairCutoff (float frequency);
    void setLpfPairCutoff (float frequency);
    void prepareHpfPair (int sampleRate, int samplesPerBlock);
    void prepareLpfPair (int sampleRate, int samplesPerBlock);
    void prepareFixedFilters (int sampleRate, int samplesPerBlock);
    void processHpfPair (juce::AudioBuffer<float>& buffer);
    void processLpfPair (juce::AudioBuffer<float>& buffer);
    void processHpfSingle (juce::AudioBuffer<float>& buffer);
    void processLpfSingle (juce::AudioBuffer<float>& buffer);
    void updateHpfResonance (int sampleRate, float frequency);
    void updateLpfResonance (int sampleRate, float frequency);
    void prepareHpfResonance (int sampleRate, int samplesPerBlock, int channels);
    void prepareLpfResonance (int sampleRate, int samplesPerBlock, int channels);

    // Drive stage (processor/DriveStage.cpp).
    void processDriveStage (juce::AudioBuffer<float>& buffer);
    void updateDriveSpread (float newDrive);
    /** a := a + b + c + d over a's channels and length (in place: the audio thread must not allocate). */
    void sumFourBuffers (juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const juce::AudioBuffer<float>& c, const juce::AudioBuffer<float>& d);

    // Drive circuits' fixed settings (processor/DriveCircuits.cpp).
    void configureSaturationCircuit1 (int sampleRate, int samplesPerBlock);
    void configureSaturationCircuit2 (int sampleRate, int samplesPerBlock);
    void configureSaturationCircuit3 (int sampleRate, int samplesPerBlock);
    void configureSaturationCircuit4 (int sampleRate, int samplesPerBlock);
    void configureCompressorCircuit (int sampleRate, int samplesPerBlock);

    // Shaper stages and their oversampling paths (processor/ShaperStages.cpp).
    void updateOversampling();
    void runShaperStageA (juce::AudioBuffer<float>& buffer);
    void runShaperStageA (juce::dsp::AudioBlock<float>& block);
    void runShaperStageB (juce::AudioBuffer<float>& buffer);
    void runShaperStageB (juce::dsp::AudioBlock<float>& block);
    void processShaperStageA (juce::AudioBuffer<float>& buffer);
    void processShaperStageB (juce::AudioBuffer<float>& buffer);
    void processFilterSaturation (juce::AudioBuffer<float>& buffer);
    void processCrossfeedShaper (juce::AudioBuffer<float>& buffer);

    // Harmonics and drift (processor/HarmonicsAndDrift.cpp).
    void updateHarmonicDrive();
    void resetHarmonicShapers();
    void addHarmonicDifference (juce::AudioBuffer<float>& buffer);
    void applyComponentDrift();

    // Output stages (processor/OutputStages.cpp).
    void processOutputDelay (juce::AudioBuffer<float>& buffer);
    void invertPolarity (juce::AudioBuffer<float>& buffer);

    // Read by the editor's LED rings on the message thread; they only read (processor/Displays.cpp).
    float getHpfDisplayPosition() const override;
    float getLpfDisplayPosition() const override;
    float getNp1DisplayPosition() const override;
    float getNp2DisplayPosition() const override;
    float getDriveDisplayValue() const override;

    //==============================================================================
    // Data members, in construction order: the mirrors and range limits come before the value-tree
    // state, which reads them to build the layout.

    // Ranges of the resonance parameters, read when the layout is built.
    float lpfResRangeStart = 0.3f, lpfResRangeEnd = 10.0f;
    float hpfResRangeStart = 0.3f, hpfResRangeEnd = 10.0f;

    // Ramp lengths of the frequency smoothers, in seconds.
    const float fastRampSeconds = 0.0001f, followerRampSeconds = 0.002f, muRampSeconds = 0.0023f;

private:
    // The sample-rate context of every drive module the processor owns; it outlives them.
    stk::DSPContext dspContext;

public:
    float hpfMinFrequency = 20.0f, hpfMaxFrequency = 7500.0f;
    float lpfMinFrequency = 40.0f;
    // Moved by the editor (message thread) with the sample rate while the audio thread reads it.
    std::atomic<float> lpfMaxFrequency { 24000.0f };
    float np1MinFrequency = 20.0f, np1MaxFrequency = 20000.0f;
    float np2MinFrequency = 20.0f, np2MaxFrequency = 20000.0f;

    // Cutoff and band frequencies: smoothed (one step per block), as set by the parameters, and as
    // last applied to the filters.
    juce::SmoothedValue<float> hpfFrequencySmoother { 0.0f }, lpfFrequencySmoother { 0.0f };
    juce::SmoothedValue<float> np1FrequencySmoother { 0.0f }, np2FrequencySmoother { 0.0f };
    std::atomic<float> lpfBaseFrequency { 20000.0f }, hpfBaseFrequency { 20.0f };
    std::atomic<float> np1BaseFrequency { 1000.0f }, np2BaseFrequency { 1000.0f };
    float appliedHpfFrequency = -1.0f, appliedLpfFrequency = -1.0f;
    float appliedNp1Frequency = -1.0f, appliedNp2Frequency = -1.0f;

    //==============================================================================
    // Signal chain members (see the processor/ files for what runs them).
    float driftAmount = 0.0f;
    juce::uint32 lastDriftTime = 0;
    int lastDriftWhole = 0;

    std::unique_ptr<DryWetStage> dryWetStage = createDryWetStage();
    FilterCascade notchPeakFilters;

    std::unique_ptr<M_417> stageAShaper = createM_417 (dspContext);
    std::array<std::unique_ptr<M_417>, 2> stageBShapers { createM_417 (dspContext), createM_417 (dspContext) };
    const std::array<float, 2> stageBShaperDrives { 0.1f, 0.022f };
    std::unique_ptr<M_417> filterSaturationShaper = createM_417 (dspContext);
    const float filterSaturationDrive = 1.0f;
    std::unique_ptr<M_417> resonanceShaper = createM_417 (dspContext);
    std::array<std::unique_ptr<M_417>, 6> driveShapers { createM_417 (dspContext), createM_417 (dspContext), createM_417 (dspContext), createM_417 (dspContext), createM_417 (dspContext), createM_417 (dspContext) };

    juce::SmoothedValue<float> driveLevelSmoother;
    float driveStageGain = 1.0f;
    juce::AudioBuffer<float> filterSaturationBuffer, dryBleedBuffer;

    std::array<StateVariableFilter, 2> hpfFilters, lpfFilters;
    float np1Q = 1.0f, np2Q = 1.0f;
    std::atomic<int> np1CurveType { 0 }, np2CurveType { 0 };

    std::unique_ptr<SmoothedGain> wetOutputGain = createSmoothedGain();
    TwoStageLimiter outputLimiter;

    // 2x, 4x and 8x for shaper stages A and B.
    std::array<std::unique_ptr<HalfBandOversampler>, 3> oversamplersA = createOversamplers();
    std::array<std::unique_ptr<HalfBandOversampler>, 3> oversamplersB = createOversamplers();

    BlockDelayLine latencyDelayA, latencyDelayB;

    int ef1Direction = 0, ef2Direction = 1;
    float ef1Level = 0.0f, ef2Level = 0.0f;
    juce::AudioBuffer<double> ef1DetectorBuffer, ef2DetectorBuffer;
    std::unique_ptr<DynamicsCompressor<double>> ef1Limiter = createDynamicsCompressor(), ef2Limiter = createDynamicsCompressor();
    std::unique_ptr<DynamicsCompressor<double>> ef1Dynamics = createDynamicsCompressor(), ef2Dynamics = createDynamicsCompressor();

    StateVariableFilter crossfeedLowPass, crossfeedHighPass;
    std::unique_ptr<M_417> crossfeedShaper = createM_417 (dspContext);
    juce::AudioBuffer<float> crossfeedBuffer;

    std::unique_ptr<Oversampler2x> ownOversamplerA = createOversampler2x();
    juce::AudioBuffer<float> ownOversampledBufferA;
    std::unique_ptr<Oversampler2x> ownOversamplerB = createOversampler2x();
    juce::AudioBuffer<float> ownOversampledBufferB;

    // The drive circuits that run when "overdrv" is on.
    std::unique_ptr<SaturationCircuit> saturationCircuit1 = createSaturationCircuit();
    std::unique_ptr<CompressorCircuit> compressorCircuit = std::make_unique<CompressorCircuit> (44100, getMainBusNumInputChannels(), getMainBusNumOutputChannels());
    std::unique_ptr<SaturationCircuit> saturationCircuit2 = createSaturationCircuit();
    std::unique_ptr<SaturationCircuit> saturationCircuit3 = createSaturationCircuit();
    std::unique_ptr<SaturationCircuit> saturationCircuit4 = createSaturationCircuit();

    SmoothedDelayLine outputDelay { 44100 };

    std::unique_ptr<PeakFilter> hpfResonance = createPeakFilter(), lpfResonance = createPeakFilter();
    juce::AudioBuffer<float> harmonicBufferA, harmonicBufferB;

    std::array<std::unique_ptr<M_417>, 4> harmonicShapers { createM_417 (dspContext), createM_417 (dspContext), createM_417 (dspContext), createM_417 (dspContext) };
    float harmonicDriveA = 0.0f, harmonicDriveB = 0.0f;
    const float harmonicGain = 1.0f;

private:
    // The tests' one way past the closed doors: they reach sections and private state through it.
    friend struct ProcessorTestAccess;
    // The parameter table names the mirrors.
    friend struct ParameterTable;

    void performAbSwitch (bool makeSlotAActive);

    static constexpr int abSwitchTimer = 0;

    // Set on the audio thread when the A/B dip reaches its bottom (the ramp's callback); the timer sees
    // it on the message thread.
    std::atomic<bool> abSwitchDue { false };
    // Blocks that have advanced the dip ramp: a count still at its value of the request means no audio.
    std::atomic<juce::uint32> rampedBlockCount { 0 };
    int requestedAbSlot = -1; // -1: none pending, 0: slot B, 1: slot A
    juce::uint32 abSwitchRequestTime = 0, rampedBlocksAtRequest = 0;

    struct ParameterHandler
    {
        const juce::String& id;
        void (*handle) (CorvaneAudioProcessor&, float);
    };

    // The change handlers in dispatch order (processor/ParameterHandlers.cpp).
    static const ParameterHandler parameterHandlers[52];

    // Which oversampler, if any, the shaper stages run through; the dry-path delay follows it.
    enum class OversamplingPath
    {
        none,
        own,
        juce2x,
        juce4x,
        juce8x
    };

    static constexpr int ownOversamplerLatency = 20;
    static constexpr int maxShaperChannels = 8;
    static constexpr int maxDetectorChannels = 8;

    // Each drive shaper takes a share of the drive, so their curves spread.
    static constexpr std::array<float, 6> driveSpreadFactors { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };

    // Lifecycle and block processing (CorvaneAudioProcessor.cpp).
    void loadStartupPreset();

    /** The name of a framework wrapper type as the About window shows it. */
    static juce::String getWrapperTypeName (juce::AudioProcessor::WrapperType type);
    void processBlockSection (juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // Parameters (processor/ParameterTable.cpp, processor/ParameterHandlers.cpp).
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void redeliver (const juce::String& parameterID);

    /** The mirror that holds the last value delivered for a parameter identifier, or nullptr for
        an identifier that no parameter carries. */
    std::atomic<float>* findMirror (const juce::String& parameterID) noexcept;
    void raiseChangeCount() noexcept { ++parameterChangeCount; }

    // Preparation (processor/Preparation.cpp).
    void applyInitialSignalSettings();
    void prepareBlockBuffers (int numChannels, int numSamples);

    // Envelope followers (processor/EnvelopeFollowers.cpp).
    void applyFollowerTimes();
    void processEnvelopeFollowers();
    void processBothEnvelopeFollowers();
    void runEnvelopeDetector (juce::AudioBuffer<double>& detector, DynamicsCompressor<double>& dynamics);
    void updateEnvelopeTargets (int numSamples);

    // Cutoff and band frequencies (processor/FilterFrequencies.cpp).
    void advanceFrequencies();

    // Cutoff filters and resonance peaks (processor/CutoffFilters.cpp).
    float limitBelowNyquist (float frequency) const noexcept;
    juce::dsp::ProcessSpec makeOutputSpec (int sampleRate, int samplesPerBlock) const;
    void processHighPass (juce::AudioBuffer<float>& wet);
    void processLowPass (juce::AudioBuffer<float>& wet);
    void applyResonanceShaperDrive (float resonance, float rangeEnd);

    // Band filters' notch and peak curves (processor/BandFilters.cpp).
    void applyNotchPeakCurve (int band, float value);

    // Drive stage and circuits (processor/DriveStage.cpp, processor/DriveCircuits.cpp).
    void processDriveBlock (juce::AudioBuffer<float>& buffer);
    void applyDriveSettings (float value);
    std::unique_ptr<SaturationCircuit> createSaturationCircuit() const;
    void configureSaturationCircuit (SaturationCircuit& circuit, size_t index, int sampleRate, int samplesPerBlock);

    // Shaper stages and their oversampling paths (processor/ShaperStages.cpp).
    OversamplingPath getOversamplingPath() const noexcept;
    std::array<std::unique_ptr<HalfBandOversampler>, 3> createOversamplers() const;
    void setLatencyDelay (BlockDelayLine& line, int samples);
    void addFilterSaturation (juce::AudioBuffer<float>& wet);

    template <typename RunOnBuffer, typename RunOnBlock>
    void processShaperStage (juce::AudioBuffer<float>& buffer,
                             std::array<std::unique_ptr<HalfBandOversampler>, 3>& oversamplers,
                             Oversampler2x& ownOversampler,
                             juce::AudioBuffer<float>& ownOversampledBuffer,
                             RunOnBuffer&& runOnBuffer,
                             RunOnBlock&& runOnBlock);

    // Output stages (processor/OutputStages.cpp).
    void addDryBleedAndLimit (juce::AudioBuffer<float>& wet);
    void addCrossfeed (juce::AudioBuffer<float>& wet);
    void mixDryIntoWet (juce::AudioBuffer<float>& wet);

    //==============================================================================
    // Block-sized work buffers, sized in prepareToPlay (and again only for a longer block).
    juce::AudioBuffer<float> workBuffer, fadeBuffer;
    juce::AudioBuffer<float> dryInputBuffer, sidechainBuffer;
    std::array<juce::AudioBuffer<float>, 3> circuitBuffers;

    // The smoothers' current values as the audio thread last left them, for the LED rings.
    std::atomic<float> hpfDisplayFrequency { 20.0f }, lpfDisplayFrequency { 20000.0f };
    std::atomic<float> np1DisplayFrequency { 1000.0f }, np2DisplayFrequency { 1000.0f };

    // The drift draws come from the processor's own generator: the shared one is not thread-safe.
    juce::Random driftRandom { juce::Random::getSystemRandom().nextInt64() };

    //==============================================================================
    // Deliveries counted for the editor's preset-modified marker (capped at 250).
    std::atomic<int> parameterChangeCount { 0 };

    // Parameter mirrors: the last value delivered for each parameter, read by the signal chain.
    // They start at the layout's defaults, raw (some lie outside their parameter's range).
    std::atomic<float> lcut { 20.0f }, hcut { 20000.0f }, np1 { 20.0f }, np2 { 20.0f };
    std::atomic<float> activeState { 1.0f }, previousActiveState { 1.0f };
    std::atomic<float> rio1 { 0.0f }, rio2 { 0.0f }, range1 { 0.0f }, range2 { 0.0f };
    std::atomic<float> np1st { 3.0f }, np2st { 3.0f };
    std::atomic<float> presetIndex { 0.0f };
    std::atomic<float> mix { 0.0f }, lcutres { 0.707f }, hcutres { 0.707f }, moutvol { 0.0f };
    std::atomic<float> x2 { 0.0f }, drive { 0.0f };
    std::atomic<float> attack { 0.0f }, release { 2000.0f }, amount { 0.0f };
    std::atomic<float> attack2 { 0.0f }, release2 { 1.0f }, amount2 { 0.0f };
    std::atomic<float> envsw { 1.0f }, envsw2 { 1.0f }, lconoff { 1.0f }, hconoff { 1.0f };
    std::atomic<float> envsp1 { 0.0015f }, envsp2 { 0.0015f }, oversampletype { 1.0f };
    std::atomic<float> dphase { 0.0f }, wphase { 0.0f }, lcslope { 0.0f }, hcslope { 0.0f };
    std::atomic<float> drvpos { 0.0f }, range1sw { 0.0f }, range2sw { 0.0f }, overdrv { 0.0f };
    std::atomic<float> wetdly { 0.0f }, sidechain { 0.0f }, stepped { 0.0f };
    std::atomic<float> env1onoff { 0.0f }, env2onoff { 0.0f }, peaktype1 { 1.0f }, peaktype2 { 1.0f };
    std::atomic<float> lcutstpslr { 0.0f }, hcutstpslr { 0.0f };
    std::atomic<float> envtunelowcut { 0.0f }, envtunehighcut { 0.0f }, mubtn { 0.0f }, delaypos { 0.0f };

    // Parameters, presets, A/B compare slots and settings.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;

    PresetFileManager presetFileManager;
    juce::Array<juce::File> presetFiles; // the ordered preset list, shared with the preset bar

    // The A/B compare slots, each a binary state block; both hold the start-up state at first.
    juce::MemoryBlock stateSlotA, stateSlotB;
    int stateSlotAActive = 0;
    GainDipRamp abSwitchRamp;

    // Editor values that outlive any one editor.
    float editorWidth = 839.0f, editorHeight = 563.0f;

    std::unique_ptr<SystemConfig> systemConfig;

    int editorSampleRate = 44100;

    int sampleRateHz = 44100, blockSize = 1024;

    juce::String wrapperTypeName, operatingSystemName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
