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
#include "dsp/circuits/CircuitKey.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

/** The keys of CompressorCircuit in slot order, with the values their slots start with. */
inline constexpr std::array<CircuitKey, 45> CompressorCircuitKeys { {
    { "hpass", 0.5f },
    { "outvol", 1.0011519f }, // 10^0.0005
    { "invol", 1.0f },
    { "mix", 0.0f },
    { "trshld", 0.0f },
    { "ratio", 1.0f },
    { "attck", 5.0f },
    { "rls", 5.0f },
    { "gainrl", 50.0f },
    { "knee", 0.0f },
    { "inlpshgain", 0.0f },
    { "scbtn", 0.0f },
    { "clprs", 1.0f },
    { "modvin", 0.0f },
    { "inlpshfreq", 45.0f },
    { "inhpshgain", 1.0f },
    { "inhshfrq", 9000.0f },
    { "autoat", 0.0f },
    { "autorl", 0.0f },
    { "masvol", 1.0011519f }, // 10^0.0005
    { "inclass", 0.0f },
    { "outclass", 0.0f },
    { "lahead", 0.0f },
    { "link", 0.0f },
    { "sclshelffreq", 20000.0f },
    { "schshelffreq", 30.0f },
    { "sclshelfgain", 0.0f },
    { "schshelfgain", 0.0f },
    { "inbandonefreq", 100.0f },
    { "inbandtwofreq", 100.0f },
    { "scbandonefreq", 100.0f },
    { "scbandtwofreq", 100.0f },
    { "inbandonegain", 0.0f },
    { "inbandTwogain", 0.0f },
    { "scbandonegain", 0.0f },
    { "scbandTwogain", 0.0f },
    { "inbandsw1", 0.0f },
    { "inbandsw2", 0.0f },
    { "scbandsw1", 0.0f },
    { "scbandsw2", 0.0f },
    { "inlpbpbtn", 0.0f },
    { "inhpbpbtn", 0.0f },
    { "sclpbpbtn", 0.0f },
    { "schpbpbtn", 0.0f },
    { "clipper", 0.0f },
} };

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

    /** Stores the value under the key and applies what the key drives; an unknown key changes nothing. */
    void setParameter (const juce::String& key, float value);

    /** Stores the value under the key without applying anything else; an unknown key changes nothing. */
    void storeParameter (const juce::String& key, float value) noexcept;

    /** The value stored under the key, or nothing for a key outside the table. */
    std::optional<float> getParameter (const juce::String& key) const noexcept;

    /** Gives all nine filters their cutoffs again from their keys (at the start of the next block). */
    void reapplyFilterCutoffs() noexcept;

    /** The compressor's release becomes "rls" x 1000 x driftFactor ms (the processor's drift). */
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

    static constexpr std::size_t numKeys = CompressorCircuitKeys.size();
    static constexpr std::size_t numFilters = 9;

private:
    static constexpr std::size_t slotOf (std::string_view key) noexcept { return findCircuitKey (CompressorCircuitKeys, key); }

    template <std::size_t slot>
    float read() const noexcept
    {
        static_assert (slot < numKeys, "not a key of the compressor circuit");
        return slots[slot].load();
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
