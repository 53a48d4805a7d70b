#pragma once

#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/delay/BlockDelayLine.h"
#include "dsp/blocks/delay/LookaheadStage.h"
#include "dsp/blocks/dynamics/DynamicsCompressor.h"
#include "dsp/blocks/dynamics/TwoStageLimiter.h"
#include "dsp/blocks/filters/StateVariableFilter.h"
#include "dsp/blocks/gain/DryWetStage.h"
#include "dsp/blocks/gain/SmoothedGain.h"
#include "dsp/blocks/shaping/DriveShaper.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

/** A key-driven compressor block: input gain and saturation, a four-insertion equaliser (two on the
    signal, two on the detector copy), a soft-knee compressor with optional gain-reduction saturation,
    tone stage, optional look-ahead, output gain and saturation, a two-stage limiter, dry/wet mix and
    master gain.

    setParameter may be called from any thread while process runs on the audio thread. Key slots,
    gains, drives, mix and dynamics settings are atomics and take effect at once; filter cutoffs are
    recomputed by the audio thread at the start of the next process call (or by prepare), because the
    filters' coefficients are plain members that processing reads.
*/
class CompressorCircuit
{
public:
    /** The circuit's settings, each held in a slot of its own, in this order. */
    enum class Key
    {
        detectorHighPassCutoff,
        outputGain,
        inputGain,
        dryMix,
        threshold,
        ratio,
        attack,
        release,
        gainReductionRange,
        knee,
        inputLowShelfGain,
        listenToDetector,
        limiterRelease,
        vintageOn,
        inputLowShelfCutoff,
        inputHighShelfGain,
        inputHighShelfCutoff,
        autoAttackOn,
        autoReleaseOn,
        masterGain,
        inputClass,
        outputClass,
        lookaheadOn,
        stereoLinkOn,
        detectorLowShelfCutoff,
        detectorHighShelfCutoff,
        detectorLowShelfGain,
        detectorHighShelfGain,
        inputBand1Frequency,
        inputBand2Frequency,
        detectorBand1Frequency,
        detectorBand2Frequency,
        inputBand1Gain,
        inputBand2Gain,
        detectorBand1Gain,
        detectorBand2Gain,
        inputBand1Selected,
        inputBand2Selected,
        detectorBand1Selected,
        detectorBand2Selected,
        inputLowInsertionOn,
        inputHighInsertionOn,
        detectorLowInsertionOn,
        detectorHighInsertionOn,
        limiterThreshold,
    };

    /** A setting with the value its slot starts with. */
    struct KeyDefault
    {
        Key key;
        float value;
    };

    /** Every setting in slot order, with its starting value. */
    static constexpr std::array<KeyDefault, 45> keyDefaults { {
        { Key::detectorHighPassCutoff, 0.5f },
        { Key::outputGain, 1.0011519f }, // 10^0.0005
        { Key::inputGain, 1.0f },
        { Key::dryMix, 0.0f },
        { Key::threshold, 0.0f },
        { Key::ratio, 1.0f },
        { Key::attack, 5.0f },
        { Key::release, 5.0f },
        { Key::gainReductionRange, 50.0f },
        { Key::knee, 0.0f },
        { Key::inputLowShelfGain, 0.0f },
        { Key::listenToDetector, 0.0f },
        { Key::limiterRelease, 1.0f },
        { Key::vintageOn, 0.0f },
        { Key::inputLowShelfCutoff, 45.0f },
        { Key::inputHighShelfGain, 1.0f },
        { Key::inputHighShelfCutoff, 9000.0f },
        { Key::autoAttackOn, 0.0f },
        { Key::autoReleaseOn, 0.0f },
        { Key::masterGain, 1.0011519f }, // 10^0.0005
        { Key::inputClass, 0.0f },
        { Key::outputClass, 0.0f },
        { Key::lookaheadOn, 0.0f },
        { Key::stereoLinkOn, 0.0f },
        { Key::detectorLowShelfCutoff, 20000.0f },
        { Key::detectorHighShelfCutoff, 30.0f },
        { Key::detectorLowShelfGain, 0.0f },
        { Key::detectorHighShelfGain, 0.0f },
        { Key::inputBand1Frequency, 100.0f },
        { Key::inputBand2Frequency, 100.0f },
        { Key::detectorBand1Frequency, 100.0f },
        { Key::detectorBand2Frequency, 100.0f },
        { Key::inputBand1Gain, 0.0f },
        { Key::inputBand2Gain, 0.0f },
        { Key::detectorBand1Gain, 0.0f },
        { Key::detectorBand2Gain, 0.0f },
        { Key::inputBand1Selected, 0.0f },
        { Key::inputBand2Selected, 0.0f },
        { Key::detectorBand1Selected, 0.0f },
        { Key::detectorBand2Selected, 0.0f },
        { Key::inputLowInsertionOn, 0.0f },
        { Key::inputHighInsertionOn, 0.0f },
        { Key::detectorLowInsertionOn, 0.0f },
        { Key::detectorHighInsertionOn, 0.0f },
        { Key::limiterThreshold, 0.0f },
    } };

    enum class Module
    {
        gainReductionClip,
        gainReductionSine,
        inputStageClip,
        inputStageSine,
        toneStageSine,
        toneStageClip,
        outputStageClip,
        outputStageSine
    };

    enum class Filter
    {
        detectorHighPass,
        detectorHighShelf,
        detectorLowShelf,
        inputHighShelf,
        inputLowShelf,
        inputBand1,
        inputBand2,
        detectorBand1,
        detectorBand2
    };

    CompressorCircuit (int sampleRateHz, int numInputChannels, int numOutputChannels);
    ~CompressorCircuit();

    /** Sizes everything for the rate and block size; not to be run while process runs. */
    void prepare (double sampleRate, int blockSize, int numInputChannels, int numOutputChannels);

    /** Processes the block in place (its first numInputChannels channels; longer blocks in pieces). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Stores the value under the key and applies what the key drives. */
    void setParameter (Key key, float value);

    /** Stores the value under the key without applying anything else. */
    void storeParameter (Key key, float value) noexcept;

    /** The value stored under the key. */
    float getParameter (Key key) const noexcept;

    /** Gives all nine filters their cutoffs again from their keys (at the start of the next block). */
    void reapplyFilterCutoffs() noexcept;

    /** The compressor's release becomes Key::release x 1000 x driftFactor ms (the processor's drift). */
    void applyReleaseDrift (float driftFactor) noexcept;

    /** The delay of the whole output against the input: 1 ms while look-ahead is on, else 0. */
    int getLatencySamples() const noexcept;

    int getNumInputChannels() const noexcept { return numInputChannels; }
    int getNumOutputChannels() const noexcept { return numOutputChannels; }
    int getSampleRate() const noexcept { return sampleRateHz; }
    int getBlockSize() const noexcept { return blockSize; }

    const DriveShaper& getModule (Module which) const noexcept { return *modules[(size_t) which]; }
    const DynamicsCompressor<float>& getCompressor() const noexcept { return *compressor; }
    const TwoStageLimiter& getLimiter() const noexcept { return *limiter; }
    const SmoothedGain& getInputGain() const noexcept { return *inputGain; }
    const SmoothedGain& getOutputGain() const noexcept { return *outputGain; }
    const SmoothedGain& getMasterGain() const noexcept { return *masterGain; }
    float getWetMixProportion() const noexcept { return mixer->getWetMixProportion(); }
    float getDriftValue() const noexcept { return driftValue; }

    /** Not while processing: the filters' cutoffs are the audio thread's. */
    const StateVariableFilter& getFilter (Filter which) const noexcept { return filters[(size_t) which]; }

    /** Makes the drift and gain-reduction draws repeatable (for renders and tests). */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** Keeps the slow drift from moving the limiter for the next second or more (for renders and
        tests that compare outputs sample by sample). Not while processing. */
    void holdDrift() noexcept { lastDriftTime = (double) juce::Time::getMillisecondCounter(); }

    static constexpr std::size_t numKeys = keyDefaults.size();
    static constexpr std::size_t numFilters = 9;

private:
    template <Key key>
    float read() const noexcept
    {
        return slots[(std::size_t) key].load();
    }

    DriveShaper& module (Module which) noexcept { return *modules[(size_t) which]; }
    StateVariableFilter& filter (Filter which) noexcept { return filters[(size_t) which]; }

    void requestCutoff (Filter which) noexcept;
    void applyPendingCutoffs() noexcept;
    float limitCutoff (float frequency) const noexcept;

    void setInputStageDrives (float outputVolume) noexcept;
    void setOutputStageDrives (float inputVolume) noexcept;
    void updateCompressorSettings() noexcept;

    void renderBlock (juce::AudioBuffer<float>& block) noexcept;
    void processInputStage() noexcept;
    void runInsertion (std::size_t insertion, juce::AudioBuffer<float>& signal) noexcept;
    void processDynamics() noexcept;
    void processToneStage() noexcept;
    void applyDrift() noexcept;
    void processOutputStage() noexcept;

    stk::DSPContext context;
    int limitFlag = 0;
    LookaheadStage lookahead;
    BlockDelayLine dryDelay;
    juce::AudioBuffer<float> detectorBuffer, listenBuffer;
    std::array<std::atomic<float>, numKeys> slots;
    juce::AudioBuffer<float> mainBuffer;
    std::array<std::unique_ptr<DriveShaper>, 8> modules;
    std::unique_ptr<SmoothedGain> outputGain, masterGain, inputGain;
    std::unique_ptr<DryWetStage> mixer;
    std::unique_ptr<TwoStageLimiter> limiter;
    std::array<juce::AudioBuffer<float>, 8> branchBuffers;
    std::array<StateVariableFilter, numFilters> filters;
    juce::Random random;
    std::unique_ptr<DynamicsCompressor<float>> compressor;

    float driftValue = 0.0f;
    float lastDriftValue = 0.0f;
    double lastDriftTime = 0.0;

    int numOutputChannels = 0, numInputChannels = 0, sampleRateHz = 44100, blockSize = 512;
    bool prepared = false;

    // Which branch of each insertion ran in the previous block.
    enum class Branch
    {
        none,
        shelf,
        band
    };

    std::array<Branch, 4> runningBranches {};

    // One bit per filter whose cutoff the audio thread has still to apply.
    std::atomic<std::uint32_t> pendingCutoffs { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorCircuit)
};
