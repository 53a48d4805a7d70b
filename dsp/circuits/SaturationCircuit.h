#pragma once

#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/delay/BlockDelayLine.h"
#include "dsp/blocks/filters/HighLowPassPair.h"
#include "dsp/blocks/filters/StateVariableFilter.h"
#include "dsp/blocks/gain/DryWetStage.h"
#include "dsp/blocks/gain/SmoothedGain.h"
#include "dsp/blocks/resampling/Oversampler2x.h"
#include "dsp/blocks/shaping/DriveShaper.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

/** A key-driven saturation block: polarity, trim, two cascaded drive modules (optionally oversampled,
    optionally on the mid or side signal only) before or after a filter section (high-pass/low-pass
    pair or single high-pass, two added high-passed copies, a sine-curve colour module, slow random
    drift), output gains, and a dry/wet mix whose dry path is delayed by the oversampling latency.

    setParameter may be called from any thread while process runs on the audio thread. Key slots,
    gains, drives and mix are atomics and take effect at once; filter coefficients are recomputed by the
    audio thread at the start of the next process call (or by prepare). The latency delays of all
    oversampling paths are sized in prepare, and each block uses the one of the path that runs, so
    switching the oversampling never resizes anything while audio runs.
*/
class SaturationCircuit
{
public:
    /** The circuit's settings, each held in a slot of its own, in this order. */
    enum class Key
    {
        inputLowPassCutoff,
        inputHighPassCutoff,
        classDrive,
        outputGain,
        highShelfGain,
        highShelfCutoff,
        midSideMode,
        lowShelfOn,
        highShelfOn,
        secondHighPassOn,
        secondHighPassCutoff,
        secondHighPassGain,
        dryMix,
        polarityInverted,
        midSideIsolated,
        trimGain,
        inputHighPassOnly,
        oversamplingOn,
        saturateFirst,
        oversamplingType,
        inputLowPassOn,
        inputHighPassOn,
        inputSaturationLogOn,
        rawTrimGain,
        midSideOutputGain,
        midSideDryMix,
        compensationOn,
    };

    /** A setting with the value its slot starts with. */
    struct KeyDefault
    {
        Key key;
        float value;
    };

    /** Every setting in slot order, with its starting value. */
    static constexpr std::array<KeyDefault, 27> keyDefaults { {
        { Key::inputLowPassCutoff, 20000.0f },
        { Key::inputHighPassCutoff, 71.0f },
        { Key::classDrive, 1.5f },
        { Key::outputGain, 0.12912193f }, // 10^-0.889
        { Key::highShelfGain, 0.25154832f }, // (10^0.3 - 10^-0.95) x 0.74 / 10 + 10^-0.95
        { Key::highShelfCutoff, 361.0f },
        { Key::midSideMode, 0.0f },
        { Key::lowShelfOn, 0.0f },
        { Key::highShelfOn, 1.0f },
        { Key::secondHighPassOn, 1.0f },
        { Key::secondHighPassCutoff, 5000.0f },
        { Key::secondHighPassGain, 0.11220185f }, // 10^-0.95
        { Key::dryMix, 0.18f },
        { Key::polarityInverted, 1.0f },
        { Key::midSideIsolated, 0.0f },
        { Key::trimGain, 1.0f },
        { Key::inputHighPassOnly, 0.0f },
        { Key::oversamplingOn, 0.0f },
        { Key::saturateFirst, 0.0f },
        { Key::oversamplingType, 1.0f },
        { Key::inputLowPassOn, 0.0f },
        { Key::inputHighPassOn, 1.0f },
        { Key::inputSaturationLogOn, 1.0f },
        { Key::rawTrimGain, 1.0f },
        { Key::midSideOutputGain, 1.0f },
        { Key::midSideDryMix, 0.0f },
        { Key::compensationOn, 0.0f },
    } };

    /** How the drive modules run: at the host rate, through one of the oversamplers, or not at all. */
    enum class SaturationPath
    {
        hostRate,
        own2x,
        framework2x,
        framework4x,
        framework8x,
        unsaturated
    };

    enum class Gain
    {
        output,
        trim,
        trimRaw,
        midSideOutput,
        highShelf,
        secondHighPass
    };

    SaturationCircuit (int sampleRateHz, int numInputChannels, int numOutputChannels);
    ~SaturationCircuit();

    /** Sizes everything for the rate, block size and output channel count; not while process runs. */
    void prepare (double sampleRate, int blockSize, int numInputChannels, int numOutputChannels);

    /** Processes the block in place (its first numChannels channels; longer blocks in pieces). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Stores the value under the key and applies what the key drives. */
    void setParameter (Key key, float value);

    /** Stores the value under the key without applying anything else. */
    void storeParameter (Key key, float value) noexcept;

    /** The value stored under the key. */
    float getParameter (Key key) const noexcept;

    /** The path the drive modules take with the current keys and sample rate. */
    SaturationPath getSaturationPath() const noexcept;

    /** The delay of the dry path (and of the wet path's oversampling) for the current keys and rate. */
    int getLatencySamples() const noexcept;

    int getNumChannels() const noexcept { return numChannels; }
    int getSampleRate() const noexcept { return sampleRateHz; }
    int getBlockSize() const noexcept { return blockSize; }

    const DriveShaper& getClassA() const noexcept { return *classA; }
    const DriveShaper& getClassB() const noexcept { return *classB; }
    const DriveShaper& getColourModule() const noexcept { return *colourModule; }
    const SmoothedGain& getGain (Gain which) const noexcept { return *gains[(std::size_t) which]; }
    float getWetMixProportion() const noexcept { return mixer->getWetMixProportion(); }
    float getDriftValue() const noexcept { return driftValue; }

    /** Not while processing: filter settings are the audio thread's. */
    const HighLowPassPair& getInputFilters() const noexcept { return *diFilters; }
    const StateVariableFilter& getHighShelfFilter() const noexcept { return highShelfFilter; }
    const StateVariableFilter& getSecondHighPass() const noexcept { return secondHighPass; }
    const StateVariableFilter& getInputHighPass() const noexcept { return diHighPass; }

    /** Makes the drift draws repeatable (for renders and tests). */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** Keeps the slow drift from moving anything for about the next second (for renders and tests
        that compare outputs sample by sample). Not while processing. */
    void holdDrift() noexcept { lastDriftTime = juce::Time::getMillisecondCounter(); }

    /** Mid/side forms on channels 0 and 1: both become (left + right) / 2, resp. (left - right) / 2. */
    static void encodeMid (juce::dsp::AudioBlock<float> block) noexcept;
    static void encodeSide (juce::dsp::AudioBlock<float> block) noexcept;

    /** Clears target, then writes left/right from mid and side (or one of them alone when isolated). */
    void decodeMidSide (juce::dsp::AudioBlock<float> target, juce::dsp::AudioBlock<const float> mid, juce::dsp::AudioBlock<const float> side) const noexcept;

    static constexpr std::size_t numKeys = keyDefaults.size();
    static constexpr int ownOversamplerLatency = 20;

private:
    template <Key key>
    float read() const noexcept
    {
        return slots[(std::size_t) key].load();
    }

    enum PendingChange : std::uint32_t
    {
        inputFilterCoefficients = 1u << 0,
        highShelfCutoff = 1u << 1,
        secondHighPassCutoff = 1u << 2,
        inputHighPassCutoff = 1u << 3
    };

    void applyPendingChanges() noexcept;
    float limitCutoff (float frequency) const noexcept;
    void createOversamplers (int channels);
    void prepareLatencyDelays();
    int latencyOf (SaturationPath path) const noexcept;
    juce::dsp::Oversampling<float>* frameworkOversamplerFor (SaturationPath path) const noexcept;
    BlockDelayLine* latencyDelayFor (SaturationPath path) noexcept;
    void setClassDrives (float classAB) noexcept;

    void renderBlock (juce::AudioBuffer<float>& block) noexcept;
    void delayDryPath() noexcept;
    void split (const juce::AudioBuffer<float>& source) noexcept;
    void applyGainMidSide (SmoothedGain& gain, juce::AudioBuffer<float>& block) noexcept;
    juce::AudioBuffer<float>* chosenHolder (juce::AudioBuffer<float>& mid, juce::AudioBuffer<float>& side) const noexcept;
    void runFilterSection (juce::AudioBuffer<float>& target) noexcept;
    void applyDrift() noexcept;
    void addFilteredCopy (juce::AudioBuffer<float>& target, juce::AudioBuffer<float>& copy, StateVariableFilter& filter, SmoothedGain& gain) noexcept;

    void saturate (juce::AudioBuffer<float>& block) noexcept;
    void saturateMidSide (juce::AudioBuffer<float>& block, SaturationPath path) noexcept;
    void runClassModules (juce::dsp::AudioBlock<float> block) noexcept;
    void runClassModulesMidSide (juce::dsp::AudioBlock<float> block, juce::AudioBuffer<float>& mid, juce::AudioBuffer<float>& side) noexcept;

    bool isStereo() const noexcept { return activeChannels > 1; }

    std::array<std::atomic<float>, numKeys> slots;
    std::unique_ptr<Oversampler2x> ownOversampler;
    juce::AudioBuffer<float> oversampledBuffer;
    std::array<juce::AudioBuffer<float>, 2> ownMidSideBuffers;
    float lastDriftValue = -1.0f;
    float driftValue = 0.0f;
    juce::uint32 lastDriftTime = 0;
    std::atomic<bool> highPassOff { false };
    stk::DSPContext context;
    std::unique_ptr<DriveShaper> classA, classB;
    std::unique_ptr<HighLowPassPair> diFilters;
    std::array<std::unique_ptr<SmoothedGain>, 6> gains;
    juce::AudioBuffer<float> highShelfBuffer;
    StateVariableFilter highShelfFilter;
    juce::AudioBuffer<float> secondHighPassBuffer;
    StateVariableFilter secondHighPass;
    juce::AudioBuffer<float> filteredCopyGains; // the two copies' gains, sample by sample
    StateVariableFilter diHighPass;
    juce::AudioBuffer<float> midBuffer, sideBuffer;
    std::unique_ptr<DriveShaper> colourModule;
    std::unique_ptr<DryWetStage> mixer;
    juce::AudioBuffer<float> dryBuffer;

    // Factors 2, 4 and 8, each with its own mid and side buffers.
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3> oversamplers;
    std::array<std::array<juce::AudioBuffer<float>, 2>, 3> oversampledMidSideBuffers;
    int oversamplerChannels = 0;

    // The dry-path delays of the own 2x path, the framework 2x path and the rate-dependent 4x/8x path.
    // All are fed every block, so switching between them never plays stale audio.
    std::array<BlockDelayLine, 3> latencyDelays;
    juce::AudioBuffer<float> delayScratchBuffer;

    int numChannels = 0, sampleRateHz = 44100, blockSize = 512;
    int activeChannels = 0;
    SaturationPath blockPath = SaturationPath::hostRate;
    bool prepared = false;
    juce::Random random;
    std::atomic<std::uint32_t> pendingChanges { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaturationCircuit)
};
