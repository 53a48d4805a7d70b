#pragma once

#include "dsp/blocks/shaping/DriveShaper.h"
#include "dsp/circuits/CompressorCircuit.h"
#include "dsp/circuits/SaturationCircuit.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

/** The drive section: the drive circuits (on with "overdrv"), the six drive shapers with their level
    match, the harmonics added to the wet path, and the components' slow random drift.

    The drift step is decided here (its draws and its timing); the section moves its own parts, and the
    processor hands the decision on to the other sections the drift reaches.
*/
class DriveSection
{
public:
    /** What one drift step decided. */
    struct Drift
    {
        bool due = false; // the components move in this step
        float amount = 0.0f; // -0.01 to 0.0099
        float factor = 1.0f; // the drive factor, amount x 3 + 1
        int direction = 0; // -1 lowers the low-pass cutoff a little, 0 keeps it
    };

    /** The shapers register with the context, which must outlive the section. The circuits are built
        for the given channel counts. */
    DriveSection (stk::DSPContext& context, int numInputChannels, int numOutputChannels);

    /** Configures the circuits for the spec (its channels are the inputs) with the current drive and the
        given circuit mix, spreads the drive over the shapers, resets the level match and sizes the work
        buffers for blocks of up to the spec's size. */
    void prepare (const juce::dsp::ProcessSpec& spec, int numOutputChannels, float circuitMix);

    /** Starts the level match again from silence. The circuits clear themselves when prepared. */
    void reset() noexcept;

    /** "drive": the shapers' spread, the harmonics' drives and the circuits' drive-dependent settings. */
    void setDrive (float newDrive);

    /** "overdrv": the circuits run before the shapers. */
    void setCircuitsOn (bool shouldRunCircuits) noexcept { circuitsOn = shouldRunCircuits; }
    bool areCircuitsOn() const noexcept { return circuitsOn; }

    /** "drvpos": the section runs after the output delay instead of before the shaper stages. */
    void setAfterDelay (bool shouldRunAfterDelay) noexcept { afterDelay = shouldRunAfterDelay; }
    bool isAfterDelay() const noexcept { return afterDelay; }

    /** The circuits when on, then the drive shapers and their level match. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Adds the difference of the two harmonic shaper pairs to the buffer. */
    void addHarmonicDifference (juce::AudioBuffer<float>& buffer) noexcept;

    //==============================================================================
    /** Draws the drift and decides whether the components move now; nothing moves yet. */
    Drift drawDrift() noexcept;

    /** Moves the harmonic shapers by a due drift. */
    void applyHarmonicDrift (const Drift& drift) noexcept;

    /** Moves the drive shapers and the compressor circuit's release by a due drift, and starts the wait
        for the next one. */
    void applyDrift (const Drift& drift) noexcept;

    /** Keeps the drift from moving anything for about the next second (for renders and tests that
        compare outputs sample by sample). Not while processing. */
    void holdDrift() noexcept { lastDriftTime = juce::Time::getMillisecondCounter(); }

    /** The circuits' own drift, held the same way. */
    void holdCircuitDrift() noexcept;

    /** Makes the circuits' draws repeatable (for renders and tests). */
    void setCircuitRandomSeed (juce::int64 seed) noexcept;

    //==============================================================================
    float getDrive() const noexcept { return drive; }
    float getShaperDrive (size_t index) const noexcept { return driveShapers[index]->getDrive(); }
    bool isShaperBypassed (size_t index) const noexcept { return driveShapers[index]->isBypassed(); }
    float getHarmonicDriveA() const noexcept { return harmonicDriveA; }
    float getHarmonicDriveB() const noexcept { return harmonicDriveB; }
    float getHarmonicShaperDrive (size_t index) const noexcept { return harmonicShapers[index]->getDrive(); }
    float getLevelMatchTarget() const noexcept { return driveLevelSmoother.getTargetValue(); }
    juce::uint32 getLastDriftTime() const noexcept { return lastDriftTime; }

    static constexpr size_t numShapers = 6, numSaturationCircuits = 4, numHarmonicShapers = 4;

private:
    void configureSaturationCircuit (size_t index, int sampleRate, int samplesPerBlock, int inputChannels, int outputChannels, float circuitMix);
    void configureCompressorCircuit (int sampleRate, int samplesPerBlock, int inputChannels, int outputChannels);
    void updateDriveSpread (float newDrive);
    void updateHarmonicDrive();
    void processShapers (juce::AudioBuffer<float>& buffer) noexcept;

    /** a := a + b + c + d over a's channels and length (in place: the audio thread must not allocate). */
    static void sumFourBuffers (juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const juce::AudioBuffer<float>& c, const juce::AudioBuffer<float>& d) noexcept;

    // Each drive shaper takes a share of the drive, so their curves spread.
    static constexpr std::array<float, numShapers> driveSpreadFactors { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };

    float drive = 0.0f;
    bool circuitsOn = false, afterDelay = false;

    std::array<std::unique_ptr<DriveShaper>, numShapers> driveShapers;
    juce::SmoothedValue<float> driveLevelSmoother;
    float driveStageGain = 1.0f;

    // The drive circuits: saturation circuit 1 and the compressor in series, then circuits 2 to 4 on
    // copies of that, summed.
    std::array<std::unique_ptr<SaturationCircuit>, numSaturationCircuits> saturationCircuits;
    std::unique_ptr<CompressorCircuit> compressorCircuit;
    std::array<juce::AudioBuffer<float>, 3> circuitBuffers;

    // Soft clippers (0 and 1) and nested sines (2 and 3); each pair's difference is added.
    std::array<std::unique_ptr<DriveShaper>, numHarmonicShapers> harmonicShapers;
    juce::AudioBuffer<float> harmonicBufferA, harmonicBufferB;
    float harmonicDriveA = 0.0f, harmonicDriveB = 0.0f;
    static constexpr float harmonicGain = 1.0f;

    // The drift draws come from the section's own generator: the shared one is not thread-safe.
    juce::Random driftRandom { juce::Random::getSystemRandom().nextInt64() };
    float driftAmount = 0.0f;
    juce::uint32 lastDriftTime = 0;
    int lastDriftWhole = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveSection)
};
