#pragma once

#include "core/PresetFileManager.h"
#include "core/SystemConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/** The plug-in's audio processor: buses, the 52 parameters with their mirrors, the state, and the
    signal-chain members. One instance per plug-in instance, created by the format wrapper. */
class CorvaneAudioProcessor : public juce::AudioProcessor
    , public juce::AudioProcessorValueTreeState::Listener
    , public juce::MultiTimer
{
public:
    /** Where an instance keeps its presets and its settings file. */
    struct Folders
    {
        juce::File presetFolder = PresetFileManager::getDefaultPresetFolder();
        juce::File settingsFolder = SystemConfig::getDefaultSettingsFolder();
    };

    /** Uses the shared preset folder and the user's settings folder. */
    CorvaneAudioProcessor();

    /** Uses the given folders, so that an instance can be built without touching the machine's own. */
    explicit CorvaneAudioProcessor (const Folders& folders);

    ~CorvaneAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return valueTreeState; }

    /** The mirror that holds the last value delivered for a parameter identifier, or nullptr for
        an identifier that no parameter carries. */
    std::atomic<float>* findMirror (const juce::String& parameterID) noexcept;

    /** The name of a framework wrapper type as the About window shows it. */
    static juce::String getWrapperTypeName (juce::AudioProcessor::WrapperType type);

    //==============================================================================
    // Ranges of the resonance parameters, read when the layout is built.
    float lpfResRangeStart = 0.3f, lpfResRangeEnd = 10.0f;
    float hpfResRangeStart = 0.3f, hpfResRangeEnd = 10.0f;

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

    float hpfMinFrequency = 20.0f, hpfMaxFrequency = 7500.0f;
    float lpfMinFrequency = 40.0f, lpfMaxFrequency = 24000.0f;
    float np1MinFrequency = 20.0f, np1MaxFrequency = 20000.0f;
    float np2MinFrequency = 20.0f, np2MaxFrequency = 20000.0f;

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;

    PresetFileManager presetFileManager;
    juce::Array<juce::File> presetFiles; // the ordered preset list, shared with the preset bar

    // The A/B compare slots, each a binary state block; both hold the start-up state at first.
    juce::MemoryBlock stateSlotA, stateSlotB;
    int stateSlotAActive = 0;

    // Editor values that outlive any one editor.
    float editorWidth = 839.0f, editorHeight = 563.0f;

    std::unique_ptr<SystemConfig> systemConfig;

    int editorSampleRate = 44100;

    int sampleRateHz = 44100, blockSize = 1024;

    juce::String wrapperTypeName, operatingSystemName;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void loadStartupPreset();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
