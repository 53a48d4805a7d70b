/*
 * Exercises CompressorCircuit through its key table, its setters and its render path. The fixture
 * builds a circuit with two channels in and out. Most tests either call prepare directly or use
 * configureCompressorLikeProcessor from the shared signal helpers, then render sine or silent
 * buffers in chosen block sizes and compare rms, peak or per-sample values. Dynamics, gain and mix
 * keys are checked straight after setParameter. Filter cutoffs are checked only after a process
 * call, which is why runOneSample exists. Where a value must hold from preparation, tests store it
 * and then prepare, and several tests fix the random seed so drift draws match between circuits.
 */
#include "CircuitTestSignals.h"

#include "dsp/circuits/CompressorCircuit.h"

#include <gtest/gtest.h>

#include <thread>

using namespace circuit_test;

namespace
{
using Key = CompressorCircuit::Key;

class CompressorCircuitTest : public ::testing::Test
{
protected:
    // The two trailing arguments follow the channel counts; the mono tests construct with 1, 1.
    CompressorCircuit circuit { 44100, 2, 2 };

    // Runs one sample so that the audio thread applies pending filter changes.
    void runOneSample()
    {
        // Two channels to match the fixture circuit, one silent sample so the call changes as
        // little signal state as possible.
        juce::AudioBuffer<float> one (2, 1);
        one.clear();
        circuit.process (one);
    }
};
} // namespace

// The entry at index i must carry key i, so the table can be indexed by a key's value; an
// unprepared circuit already reports each default.
TEST_F (CompressorCircuitTest, TableHoldsEveryKeyInSlotOrderWithItsDefault)
{
    // Adding or removing a key changes this count.
    EXPECT_EQ (CompressorCircuit::keyDefaults.size(), 45u);

    for (std::size_t i = 0; i < CompressorCircuit::keyDefaults.size(); ++i)
    {
        const auto& key = CompressorCircuit::keyDefaults[i];
        EXPECT_EQ (key.key, (Key) i) << i;
        EXPECT_EQ (circuit.getParameter (key.key), key.value) << i;
    }

    // 10^0.0005 is the linear factor of +0.01 dB (20 × 0.0005), the default for both gain keys.
    EXPECT_NEAR (circuit.getParameter (Key::outputGain), std::pow (10.0, 0.0005), 1.0e-6);
    EXPECT_NEAR (circuit.getParameter (Key::masterGain), std::pow (10.0, 0.0005), 1.0e-6);
    EXPECT_EQ (circuit.getParameter (Key::detectorLowShelfCutoff), 20000.0f);
    EXPECT_EQ (circuit.getParameter (Key::inputBand2Gain), 0.0f);
    EXPECT_EQ (circuit.getParameter (Key::detectorBand2Gain), 0.0f);
}

// Values run 0.25, 0.75, 1.25, … so each key gets a distinct value; the storeParameter write of
// value + 1 must replace what setParameter wrote.
TEST_F (CompressorCircuitTest, EveryKeyStoresItsValue)
{
    circuit.prepare (48000.0, 256, 2, 2);
    float value = 0.25f;

    for (const auto& [key, defaultValue] : CompressorCircuit::keyDefaults)
    {
        circuit.setParameter (key, value);
        EXPECT_EQ (circuit.getParameter (key), value) << (int) key;
        circuit.storeParameter (key, value + 1.0f);
        EXPECT_EQ (circuit.getParameter (key), value + 1.0f) << (int) key;
        value += 0.5f;
    }
}

// No processing happens here: each compressor or limiter getter must already reflect the key once
// setParameter returns.
TEST_F (CompressorCircuitTest, DynamicsKeysRecomputeAtOnce)
{
    circuit.prepare (48000.0, 256, 2, 2);

    circuit.setParameter (Key::threshold, -20.0f);
    EXPECT_EQ (circuit.getCompressor().getThreshold(), -20.0f);
    // -20 dB gives 10^(-20/20) = 0.1.
    EXPECT_NEAR (circuit.getCompressor().getLinearThreshold(), 0.1f, 1.0e-6f);

    circuit.setParameter (Key::ratio, 4.0f);
    // Ratio 4 is kept as its inverse, 1/4 = 0.25.
    EXPECT_NEAR (circuit.getCompressor().getInverseRatio(), 0.25f, 1.0e-7f);

    circuit.setParameter (Key::attack, 0.002f);
    // The key is in seconds and the compressor reports milliseconds: 0.002 s reads back as 2 ms,
    // on the compressor and on its detector alike.
    EXPECT_NEAR (circuit.getCompressor().getAttack(), 2.0f, 1.0e-5f);
    EXPECT_NEAR (circuit.getCompressor().getDetector().getAttackTime(), 2.0f, 1.0e-5f);

    circuit.setParameter (Key::release, 0.05f);
    // 0.05 s reads back as 50 ms.
    EXPECT_NEAR (circuit.getCompressor().getRelease(), 50.0f, 1.0e-4f);

    // The attack is only stored here; switching autoAttackOn on is what makes the compressor pick
    // up 0.003 s as 3 ms, and the release below works the same way.
    circuit.storeParameter (Key::attack, 0.003f);
    circuit.setParameter (Key::autoAttackOn, 1.0f);
    EXPECT_NEAR (circuit.getCompressor().getAttack(), 3.0f, 1.0e-5f);

    circuit.storeParameter (Key::release, 0.07f);
    circuit.setParameter (Key::autoReleaseOn, 1.0f);
    EXPECT_NEAR (circuit.getCompressor().getRelease(), 70.0f, 1.0e-4f);

    // The limiter release key passes through unscaled: 30 reads back as 30.
    circuit.setParameter (Key::limiterRelease, 30.0f);
    EXPECT_EQ (circuit.getLimiter().getRelease(), 30.0f);

    // With -3 the expected make-up target is 10^((3.75 + 3) / 20) = 10^0.3375 ≈ 2.175.
    circuit.setParameter (Key::limiterThreshold, -3.0f);
    EXPECT_EQ (circuit.getLimiter().getThreshold(), -3.0f);
    // The update ran: the make-up gain aims at +3.75 dB minus the threshold.
    EXPECT_NEAR (circuit.getLimiter().getMakeUpTarget(), std::pow (10.0, (3.75 + 3.0) / 20.0), 1.0e-5);
}

TEST_F (CompressorCircuitTest, GainMixAndDriveKeysRecomputeAtOnce)
{
    circuit.prepare (48000.0, 256, 2, 2);
    using M = CompressorCircuit::Module;

    // The master gain key reaches the gain module unchanged.
    circuit.setParameter (Key::masterGain, 0.5f);
    EXPECT_EQ (circuit.getMasterGain().getGain(), 0.5f);

    // The wet share is 1 - dryMix, limited to [0, 1]: 0.3 gives 0.7, 1.5 gives 0 and -1 gives 1.
    circuit.setParameter (Key::dryMix, 0.3f);
    EXPECT_NEAR (circuit.getWetMixProportion(), 0.7f, 1.0e-6f);
    circuit.setParameter (Key::dryMix, 1.5f);
    EXPECT_EQ (circuit.getWetMixProportion(), 0.0f);
    circuit.setParameter (Key::dryMix, -1.0f);
    EXPECT_EQ (circuit.getWetMixProportion(), 1.0f);

    // Key::outputGain above 1 drives the input stage: d = 3 x 0.6 / (10^1.2 - 1) = 0.121221 and its skewed form.
    circuit.setParameter (Key::outputGain, 4.0f);
    EXPECT_EQ (circuit.getOutputGain().getGain(), 4.0f);
    EXPECT_NEAR (circuit.getModule (M::inputStageSine).getDrive(), 0.121221f, 1.0e-5f);
    EXPECT_NEAR (circuit.getModule (M::inputStageClip).getDrive(), 0.0099038f, 1.0e-5f);

    // At 1 or below the input-stage drives stay where they were.
    circuit.setParameter (Key::outputGain, 0.5f);
    EXPECT_EQ (circuit.getOutputGain().getGain(), 0.5f);
    // Lowering the output gain to 0.5 leaves the input-stage sine drive at the 0.121221 set above.
    EXPECT_NEAR (circuit.getModule (M::inputStageSine).getDrive(), 0.121221f, 1.0e-5f);

    // Key::inputGain drives the output stage: d = 3 x 0.6 / (10^0.6 - 1) = 0.60381.
    circuit.setParameter (Key::inputGain, 4.0f);
    EXPECT_EQ (circuit.getInputGain().getGain(), 4.0f);
    EXPECT_NEAR (circuit.getModule (M::outputStageSine).getDrive(), 0.603810f, 1.0e-5f);
    EXPECT_NEAR (circuit.getModule (M::outputStageClip).getDrive(), 0.0796177f, 1.0e-5f);

    // A unity input gain bypasses both output-stage modules instead of giving them a drive.
    circuit.setParameter (Key::inputGain, 1.0f);
    EXPECT_TRUE (circuit.getModule (M::outputStageSine).isBypassed());
    EXPECT_TRUE (circuit.getModule (M::outputStageClip).isBypassed());
}

TEST_F (CompressorCircuitTest, PrepareSetsCurvesAndStageDrives)
{
    using M = CompressorCircuit::Module;

    // These curve checks run before the fixture circuit is ever prepared, so the curve choice is
    // in place from construction.
    for (auto which : { M::gainReductionSine, M::inputStageSine, M::toneStageSine, M::outputStageSine })
        EXPECT_TRUE (circuit.getModule (which).isSineCurve());

    for (auto which : { M::gainReductionClip, M::inputStageClip, M::toneStageClip, M::outputStageClip })
        EXPECT_FALSE (circuit.getModule (which).isSineCurve());

    // Stored rather than set, so the drives checked below come from prepare alone.
    circuit.storeParameter (Key::inputGain, 4.0f);
    circuit.prepare (48000.0, 256, 2, 2);

    // (4 - 1) / (10^0.6 - 1) = 1.0063, limited to 1 by the module; no skew at preparation.
    EXPECT_EQ (circuit.getModule (M::inputStageSine).getDrive(), 1.0f);
    EXPECT_EQ (circuit.getModule (M::inputStageClip).getDrive(), 1.0f);
    EXPECT_NEAR (circuit.getModule (M::outputStageSine).getDrive(), 0.000386f, 1.0e-5f);
    // Prepare gives the tone stage drive 0.1 on its sine module and 0.08 on its clip module.
    EXPECT_NEAR (circuit.getModule (M::toneStageSine).getDrive(), 0.1f, 1.0e-7f);
    EXPECT_NEAR (circuit.getModule (M::toneStageClip).getDrive(), 0.08f, 1.0e-7f);
}

// A cutoff set by setParameter reaches its filter only when the audio path next runs, so each key
// is followed by one processed sample.
TEST_F (CompressorCircuitTest, CutoffKeysReachTheirFiltersAtTheNextBlock)
{
    circuit.prepare (44100.0, 256, 2, 2);
    using F = CompressorCircuit::Filter;

    const std::pair<Key, F> cases[] = {
        { Key::detectorHighPassCutoff, F::detectorHighPass },
        { Key::detectorHighShelfCutoff, F::detectorHighShelf },
        { Key::detectorLowShelfCutoff, F::detectorLowShelf },
        { Key::inputHighShelfCutoff, F::inputHighShelf },
        { Key::inputLowShelfCutoff, F::inputLowShelf },
        { Key::inputBand1Frequency, F::inputBand1 },
        { Key::inputBand2Frequency, F::inputBand2 },
        { Key::detectorBand1Frequency, F::detectorBand1 },
        { Key::detectorBand2Frequency, F::detectorBand2 },
    };

    // Cutoffs step by 333 Hz from 200 to 2864 Hz for the ninth key, so a key routed to the wrong
    // filter reads back a different value.
    float frequency = 200.0f;

    for (auto [key, which] : cases)
    {
        circuit.setParameter (key, frequency);
        runOneSample();
        EXPECT_EQ (circuit.getFilter (which).getCutoffFrequency(), frequency) << (int) key;
        frequency += 333.0f;
    }

    // A cutoff above Nyquist would make the filter unstable: it is held below.
    circuit.setParameter (Key::detectorLowShelfCutoff, 30000.0f);
    runOneSample();
    // Nyquist at 44.1 kHz is 22050 Hz.
    EXPECT_LT (circuit.getFilter (F::detectorLowShelf).getCutoffFrequency(), 22050.0f);
}

TEST_F (CompressorCircuitTest, LowShelfInsertionAddsTheLowBand)
{
    // With the insertion on at 0 dB, a low tone (below the 45 Hz low-pass) about doubles while a high
    // tone passes almost unchanged.
    circuit.storeParameter (Key::dryMix, 0.0f);
    // First preparation is mono at 480-sample blocks; the keys below are then set against the
    // prepared modules.
    circuit.prepare (48000.0, 480, 1, 1);
    circuit.setParameter (Key::masterGain, 1.0f);
    circuit.setParameter (Key::outputGain, 1.0f);
    // A +20 threshold lifts the limiter far above the 0.01-amplitude test tones.
    circuit.setParameter (Key::limiterThreshold, 20.0f);
    circuit.setParameter (Key::inputLowInsertionOn, 1.0f);
    // Preparing again puts the new gains in place at once, so neither measurement starts on a gain
    // ramp.
    circuit.prepare (48000.0, 480, 1, 1);

    auto measure = [this] (double frequency)
    {
        // One second of tone; the rms of the second half, samples 24000 to 48000, leaves out the
        // filters' start-up transients.
        const auto input = makeSine (1, 48000, frequency, 48000.0, 0.01);
        const auto output = render (circuit, input, { 480 });
        return rms (output, 0, 24000, 24000) / rms (input, 0, 24000, 24000);
    };

    // The tone stage (sine curve, drive 0.1) and -0.2 dB trim scale both tones alike.
    const auto low = measure (10.0);
    const auto high = measure (2000.0);
    // Comparing the two gains cancels whatever scaling both tones share, leaving the added low
    // band: 2 within 0.1.
    EXPECT_NEAR (low / high, 2.0, 0.1);
}

TEST_F (CompressorCircuitTest, FullDryMixGivesTheInputTimesMasterGain)
{
    circuit.prepare (48000.0, 256, 2, 2);
    circuit.setParameter (Key::dryMix, 1.0f);
    // Preparing again after the dry-mix change makes the full-dry setting apply from the first
    // sample.
    circuit.prepare (48000.0, 256, 2, 2);

    const auto input = makeSine (2, 2048, 440.0, 48000.0, 0.8, 0.5);
    const auto output = render (circuit, input, { 256 });
    // With full dry mix each output sample must equal the input times the 10^0.0005 master
    // default, within 1e-5, so no other stage may touch the signal.
    const auto gain = std::pow (10.0, 0.0005);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR (output.getSample (ch, i), input.getSample (ch, i) * gain, 1.0e-5) << ch << " " << i;
}

// At 48 kHz one millisecond of lookahead is 48 samples, reported as latency and seen as a
// 48-sample shift of the dry path.
TEST_F (CompressorCircuitTest, LookaheadDelaysTheDryPathByOneMillisecond)
{
    circuit.storeParameter (Key::dryMix, 1.0f);
    circuit.storeParameter (Key::lookaheadOn, 1.0f);
    circuit.prepare (48000.0, 100, 1, 1);
    EXPECT_EQ (circuit.getLatencySamples(), 48);

    const auto input = makeSine (1, 1000, 440.0, 48000.0, 0.5);
    // 100-sample blocks make the 48-sample delay cross block boundaries.
    const auto output = render (circuit, input, { 100 });
    const auto gain = std::pow (10.0, 0.0005);

    // The first 48 output samples must be exactly zero: the delay line starts silent.
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ (output.getSample (0, i), 0.0f);

    for (int i = 48; i < 1000; ++i)
        ASSERT_NEAR (output.getSample (0, i), input.getSample (0, i - 48) * gain, 1.0e-5);
}

// Each case pairs a sample rate with the latency lookahead must report there, one millisecond of
// samples.
struct RateCase
{
    double sampleRate;
    int lookaheadSamples;
};

class CompressorCircuitRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (CompressorCircuitRates, SineComesOutFiniteBoundedAndCompressed)
{
    const auto [sampleRate, lookaheadSamples] = GetParam();

    // The init-capture copies the structured binding into the lambda; each call builds a fresh
    // circuit so no state carries from one amplitude to the next.
    auto levelFor = [sampleRate = sampleRate] (double amplitude)
    {
        CompressorCircuit circuit (44100, 2, 2);
        configureCompressorLikeProcessor (circuit, sampleRate, 512, 2);
        // One second of signal, measured over its second half.
        const auto samples = (int) sampleRate;
        const auto output = render (circuit, makeSine (2, samples, 1000.0, sampleRate, amplitude, 0.3), { 512 });
        EXPECT_TRUE (allFinite (output));
        EXPECT_LT (peak (output), 1.5f);
        return 20.0 * std::log10 (rms (output, 0, samples / 2, samples / 2));
    };

    // 20 dB more input at ratio 20 and 50 dB below the threshold: only a dB or two more output.
    const auto loud = levelFor (0.5);
    const auto quiet = levelFor (0.05);
    EXPECT_GT (loud, quiet);
    // 0.5 against 0.05 is 20 dB more input; the output may rise by less than 4 dB.
    EXPECT_LT (loud - quiet, 4.0);

    // A separate, unprocessed circuit checks only the latency with lookahead on.
    CompressorCircuit circuit (44100, 2, 2);
    circuit.storeParameter (Key::lookaheadOn, 1.0f);
    circuit.prepare (sampleRate, 512, 2, 2);
    EXPECT_EQ (circuit.getLatencySamples(), lookaheadSamples);
}

// 44.1 samples per millisecond at 44.1 kHz come out as 44.
INSTANTIATE_TEST_SUITE_P (Rates,
                          CompressorCircuitRates,
                          ::testing::Values (RateCase { 44100.0, 44 }, RateCase { 48000.0, 48 }, RateCase { 96000.0, 96 }, RateCase { 192000.0, 192 }));

TEST_F (CompressorCircuitTest, MasterGainKeyScalesTheOutput)
{
    configureCompressorLikeProcessor (circuit, 48000.0, 480, 2);
    const auto input = makeSine (2, 4800, 1000.0, 48000.0, 0.3);

    auto first = render (circuit, input, { 480 });
    // The rms of the last 480 samples, 4320 to 4800, is taken after any start-up has passed.
    const auto before = rms (first, 0, 4320, 480);

    // The new master gain is a quarter of 0.41209752, so the output must drop to 0.25 of its
    // level.
    circuit.setParameter (Key::masterGain, 0.41209752f * 0.25f);
    auto second = render (circuit, makeSine (2, 4800, 1000.0, 48000.0, 0.3, 0.0, 4800), { 480 });
    const auto after = rms (second, 0, 4320, 480);

    // The ratio must be 0.25 within 0.002.
    EXPECT_NEAR (after / before, 0.25, 0.002);
}

TEST_F (CompressorCircuitTest, SilenceGivesSilenceInMonoAndStereo)
{
    for (int channels : { 1, 2 })
    {
        // A fresh circuit per channel count, so the stereo run inherits no state from the mono
        // one.
        CompressorCircuit fresh (44100, channels, channels);
        configureCompressorLikeProcessor (fresh, 48000.0, 512, channels);
        juce::AudioBuffer<float> silence (channels, 4096);
        silence.clear();
        const auto output = render (fresh, silence, { 512 });
        // A peak under 1e-7 means the chain adds nothing to silence.
        EXPECT_LT (peak (output), 1.0e-7f) << channels;
    }
}

// The sine-curve modules carry their DC filter from one channel to the next, so the channels of a stereo
// circuit differ from a mono circuit's result by that small amount only.
TEST_F (CompressorCircuitTest, MonoCircuitNearlyMatchesEachChannelOfALinkedStereoCircuit)
{
    CompressorCircuit mono (44100, 1, 1), stereo (44100, 2, 2);
    configureCompressorLikeProcessor (mono, 48000.0, 512, 1);
    configureCompressorLikeProcessor (stereo, 48000.0, 512, 2);
    // Matching seeds make the random draws of both circuits agree.
    mono.setRandomSeed (7);
    stereo.setRandomSeed (7);

    const auto stereoInput = makeSine (2, 9600, 300.0, 48000.0, 0.4, 1.0);
    const auto stereoOutput = render (stereo, stereoInput, { 512 });

    for (int ch = 0; ch < 2; ++ch)
    {
        CompressorCircuit single (44100, 1, 1);
        configureCompressorLikeProcessor (single, 48000.0, 512, 1);
        single.setRandomSeed (7);
        juce::AudioBuffer<float> monoInput (1, 9600);
        // Each stereo input channel is fed alone to a new mono circuit with the same setup and
        // seed.
        monoInput.copyFrom (0, 0, stereoInput, ch, 0, 9600);
        const auto monoOutput = render (single, monoInput, { 512 });

        for (int i = 0; i < 9600; ++i)
            ASSERT_NEAR (monoOutput.getSample (0, i), stereoOutput.getSample (ch, i), 2.0e-3) << ch << " " << i;
    }
}

TEST_F (CompressorCircuitTest, UnlinkedStereoDetectsBothChannelsFromTheSecond)
{
    configureCompressorLikeProcessor (circuit, 48000.0, 512, 2);
    circuit.setParameter (Key::stereoLinkOn, 0.0f);

    // A loud right channel compresses a quiet left one as if it were loud itself.
    auto input = makeSine (2, 9600, 500.0, 48000.0, 0.5);
    // The left channel is scaled to 0.01, peak 0.005, 40 dB under the 0.5 right channel.
    input.applyGain (0, 0, 9600, 0.01f);
    const auto output = render (circuit, input, { 512 });

    CompressorCircuit linked (44100, 2, 2);
    configureCompressorLikeProcessor (linked, 48000.0, 512, 2);
    const auto linkedOutput = render (linked, input, { 512 });

    // The unlinked left channel must come out at under half the rms of the linked circuit's left
    // channel over the second half of the render.
    EXPECT_LT (rms (output, 0, 4800, 4800), 0.5 * rms (linkedOutput, 0, 4800, 4800));
}

// Only the sine-curve modules' DC filters, which run on from one channel to the next, see the block size.
TEST_F (CompressorCircuitTest, BlockSizesZeroOneAndOddGiveTheSameResult)
{
    const auto input = makeSine (2, 5000, 700.0, 48000.0, 0.6, 0.2);

    // Every render builds a new circuit with the same setup and seed 99, so only the block sizes
    // differ between runs.
    auto renderWith = [&input] (std::initializer_list<int> sizes)
    {
        CompressorCircuit circuit (44100, 2, 2);
        configureCompressorLikeProcessor (circuit, 48000.0, 512, 2);
        circuit.setParameter (Key::limiterThreshold, -3.0f);
        circuit.setRandomSeed (99);

        // Preparing again puts the gains at their keys at once, so no first-block ramp depends on the block size.
        circuit.prepare (48000.0, 512, 2, 2);
        return render (circuit, input, sizes);
    };

    const auto reference = renderWith ({ 512 });

    // The lists cover single samples, zero-length blocks mixed with odd sizes, and one block
    // larger than the 512 prepared.
    for (auto sizes : { std::initializer_list<int> { 1 }, { 0, 7, 0, 333 }, { 1500 } })
    {
        const auto output = renderWith (sizes);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 5000; ++i)
                ASSERT_NEAR (output.getSample (ch, i), reference.getSample (ch, i), 2.0e-3) << ch << " " << i;
    }
}

TEST_F (CompressorCircuitTest, DriftMovesTheLimiterThresholdWithinItsBounds)
{
    configureCompressorLikeProcessor (circuit, 48000.0, 256, 2);
    circuit.setParameter (Key::limiterThreshold, -6.0f);
    render (circuit, makeSine (2, 2560, 100.0, 48000.0, 0.1), { 256 });

    // r is a multiple of 0.0001 in [-0.01, 0.0099]; the threshold is (3r + 1) x Key::limiterThreshold.
    const auto r = circuit.getDriftValue();
    EXPECT_GE (r, -0.01f);
    EXPECT_LE (r, 0.0099f + 1.0e-7f);
    EXPECT_NEAR (r * 10000.0f, std::round (r * 10000.0f), 1.0e-3f);

    const auto threshold = circuit.getLimiter().getThreshold();
    // 3r + 1 spans 0.97 at r = -0.01 to 1.0297 at r = 0.0099; times -6 this is -6.1782 to -5.82.
    EXPECT_GE (threshold, -6.0f * 1.0297f - 1.0e-5f);
    EXPECT_LE (threshold, -6.0f * 0.97f + 1.0e-5f);
    // This undoes threshold = (3r + 1) × -6 to get r × 10000, which must be whole.
    const auto steps = (threshold / -6.0f - 1.0f) / 3.0f * 10000.0f;
    EXPECT_NEAR (steps, std::round (steps), 1.0e-2f);
}

TEST_F (CompressorCircuitTest, ReleaseDriftStaysWithinItsBounds)
{
    circuit.prepare (48000.0, 256, 2, 2);
    // A 1 ms base release makes each drifted release equal its factor in milliseconds.
    circuit.setParameter (Key::release, 0.001f);

    // The processor's drift factor is 3r + 1 with r in [-0.01, 0.0099]: 0.97 .. 1.0297.
    for (int k = 0; k < 200; k += 9)
    {
        // k runs 0, 9, … 198, so the factor goes from 3 × -100 / 10000 + 1 = 0.97 to 1.0294.
        const auto factor = 3.0f * (float) (k - 100) / 10000.0f + 1.0f;
        circuit.applyReleaseDrift (factor);
        const auto release = circuit.getCompressor().getRelease();
        EXPECT_GE (release, 0.97f - 1.0e-6f);
        EXPECT_LE (release, 1.0297f + 1.0e-6f);
        EXPECT_NEAR (release, factor, 1.0e-6f);
    }

    circuit.applyReleaseDrift (1.0f);
    // After twenty-three drifts a factor of 1 returns the detector to exactly 1 ms, so each drift
    // scales the base release instead of building on the last one.
    EXPECT_NEAR (circuit.getCompressor().getDetector().getReleaseTime(), 1.0f, 1.0e-6f);
}

// A writer thread keeps setting every key but two to 1.0, 1.1 or 1.2 times its default while this
// thread processes 400 blocks of 256 samples.
TEST_F (CompressorCircuitTest, KeyWritesWhileProcessingKeepTheOutputFinite)
{
    configureCompressorLikeProcessor (circuit, 48000.0, 256, 2);
    std::atomic<bool> done { false };

    std::thread writer ([this, &done]
                        {
                            for (int n = 0; ! done.load(); ++n)
                                for (const auto& [key, defaultValue] : CompressorCircuit::keyDefaults)
                                    if (key != Key::limiterThreshold && key != Key::gainReductionRange)
                                        circuit.setParameter (key, defaultValue * (1.0f + 0.1f * (float) (n % 3))); });

    auto input = makeSine (2, 256, 440.0, 48000.0, 0.5);

    for (int block = 0; block < 400; ++block)
    {
        // Each block works on a copy, so every block sees the same input.
        auto buffer = input;
        circuit.process (buffer);
        ASSERT_TRUE (allFinite (buffer)) << block;
    }

    // The writer captures this, so it must be stopped and joined before the fixture's circuit goes
    // away.
    done.store (true);
    writer.join();
}
