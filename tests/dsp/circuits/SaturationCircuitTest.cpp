/*
 * Tests SaturationCircuit in the same way as the compressor: key table order and defaults, drive,
 * gain and mix keys that take effect at once, and filter cutoffs that take effect at the next
 * process call. Renders are checked for finiteness, odd harmonics against softClip, a
 * double-precision reference of the clipper, silence, polarity, mid/side routing and block-size
 * independence. A random drift draw is applied at the first block and later moves colour and
 * filter settings. setRandomSeed and holdDrift keep renders comparable, and makeNeutral or
 * configureSaturationLikeProcessor set the circuit up.
 */
#include "CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <thread>

using namespace circuit_test;

namespace
{
using Key = SaturationCircuit::Key;

// The soft clipper, computed here in double precision: the cubic three times, then -4 dB.
double softClip (double u)
{
    // Each pass maps ±1 to ±1, since (1 - 1/3) × 1.5 = 1, so the clamp keeps the output within
    // ±10^-0.2 ≈ ±0.631.
    auto y = std::clamp (u, -1.0, 1.0);

    for (int pass = 0; pass < 3; ++pass)
        y = (1.0 - y * y / 3.0) * 1.5 * y;

    return y * std::pow (10.0, -0.2);
}

class SaturationCircuitTest : public ::testing::Test
{
protected:
    SaturationCircuit circuit { 44100, 2, 2 };

    // The buffer follows the circuit's own channel count; the default single sample is enough to
    // apply pending changes.
    void runOneBlock (int samples = 1)
    {
        juce::AudioBuffer<float> block (circuit.getNumChannels(), samples);
        block.clear();
        circuit.process (block);
    }
};
} // namespace

TEST_F (SaturationCircuitTest, TableHoldsEveryKeyInSlotOrderWithItsDefault)
{
    // Adding or removing a key changes this count of 27.
    EXPECT_EQ (SaturationCircuit::keyDefaults.size(), 27u);

    for (std::size_t i = 0; i < SaturationCircuit::keyDefaults.size(); ++i)
    {
        const auto& key = SaturationCircuit::keyDefaults[i];
        EXPECT_EQ (key.key, (Key) i) << i;
        EXPECT_EQ (circuit.getParameter (key.key), key.value) << i;
    }

    // 10^-0.889 ≈ 0.129.
    EXPECT_NEAR (circuit.getParameter (Key::outputGain), std::pow (10.0, -0.889), 1.0e-7);
    // 7.4% of the way from 10^-0.95 ≈ 0.112 to 10^0.3 ≈ 1.995: about 0.252.
    EXPECT_NEAR (circuit.getParameter (Key::highShelfGain), (std::pow (10.0, 0.3) - std::pow (10.0, -0.95)) * 0.074 + std::pow (10.0, -0.95), 1.0e-7);
    EXPECT_NEAR (circuit.getParameter (Key::secondHighPassGain), std::pow (10.0, -0.95), 1.0e-7);
}

TEST_F (SaturationCircuitTest, EveryKeyStoresItsValue)
{
    circuit.prepare (48000.0, 256, 2, 2);
    float value = 0.25f;

    for (const auto& [key, defaultValue] : SaturationCircuit::keyDefaults)
    {
        circuit.setParameter (key, value);
        EXPECT_EQ (circuit.getParameter (key), value) << (int) key;
        circuit.storeParameter (key, value + 1.0f);
        EXPECT_EQ (circuit.getParameter (key), value + 1.0f) << (int) key;
        value += 0.5f;
    }
}

TEST_F (SaturationCircuitTest, DriveGainAndMixKeysRecomputeAtOnce)
{
    circuit.prepare (48000.0, 256, 2, 2);

    // The class drive feeds class A up to 1 and class B with what lies above 1: 0.5 leaves B
    // bypassed, 2.0 gives 1 and 1, and 1.25 gives 1 and 0.25.
    circuit.setParameter (Key::classDrive, 0.5f);
    EXPECT_EQ (circuit.getClassA().getDrive(), 0.5f);
    EXPECT_TRUE (circuit.getClassB().isBypassed());

    circuit.setParameter (Key::classDrive, 2.0f);
    EXPECT_EQ (circuit.getClassA().getDrive(), 1.0f);
    EXPECT_EQ (circuit.getClassB().getDrive(), 1.0f);

    circuit.setParameter (Key::classDrive, 1.25f);
    EXPECT_EQ (circuit.getClassA().getDrive(), 1.0f);
    EXPECT_EQ (circuit.getClassB().getDrive(), 0.25f);

    using G = SaturationCircuit::Gain;
    const std::pair<Key, G> gainKeys[] = {
        { Key::outputGain, G::output },
        { Key::trimGain, G::trim },
        { Key::rawTrimGain, G::trimRaw },
        { Key::midSideOutputGain, G::midSideOutput },
        { Key::highShelfGain, G::highShelf },
        { Key::secondHighPassGain, G::secondHighPass }
    };

    // Gains 0.3, 0.5, … 1.3 are distinct, so a key routed to the wrong gain module reads back a
    // different value.
    float gain = 0.3f;

    for (auto [key, which] : gainKeys)
    {
        circuit.setParameter (key, gain);
        EXPECT_EQ (circuit.getGain (which).getGain(), gain) << (int) key;
        gain += 0.2f;
    }

    // The wet share is 1 - dryMix: 0.18 gives 0.82, and 2 is limited to 0.
    circuit.setParameter (Key::dryMix, 0.18f);
    EXPECT_NEAR (circuit.getWetMixProportion(), 0.82f, 1.0e-6f);
    circuit.setParameter (Key::dryMix, 2.0f);
    EXPECT_EQ (circuit.getWetMixProportion(), 0.0f);
}

TEST_F (SaturationCircuitTest, FilterKeysReachTheirFiltersAtTheNextBlock)
{
    circuit.prepare (48000.0, 256, 2, 2);

    // The first block applies the first drift; after it the drift waits about a second.
    runOneBlock();

    circuit.setParameter (Key::inputLowPassCutoff, 8000.0f);
    circuit.setParameter (Key::inputHighPassCutoff, 120.0f);
    circuit.setParameter (Key::highShelfCutoff, 700.0f);
    circuit.setParameter (Key::secondHighPassCutoff, 3000.0f);
    // A single process call applies all four pending cutoffs.
    runOneBlock();

    EXPECT_EQ (circuit.getInputFilters().getLowPassCutoff(), 8000.0f);
    EXPECT_EQ (circuit.getInputFilters().getHighPassCutoff(), 120.0f);
    // The high-pass key reaches both the input filter pair and the separate input high-pass.
    EXPECT_EQ (circuit.getInputHighPass().getCutoffFrequency(), 120.0f);
    EXPECT_EQ (circuit.getHighShelfFilter().getCutoffFrequency(), 700.0f);
    EXPECT_EQ (circuit.getSecondHighPass().getCutoffFrequency(), 3000.0f);

    // At 8 kHz the 5 kHz second high-pass lies above Nyquist: it is held below.
    SaturationCircuit low (44100, 1, 1);
    // Nyquist here is 4000 Hz; both defaults are held below it by prepare alone, without any
    // processing.
    low.prepare (8000.0, 64, 1, 1);
    EXPECT_LT (low.getSecondHighPass().getCutoffFrequency(), 4000.0f);
    EXPECT_LT (low.getInputFilters().getLowPassCutoff(), 4000.0f);
}

TEST_F (SaturationCircuitTest, HighPassKeysSwitchTheInputFilters)
{
    // A 40 Hz tone against a 2 kHz single high-pass: Key::inputHighPassOn 1 removes most of it, 0 leaves it.
    auto levelWith = [] (float highPassOn, float reverse)
    {
        SaturationCircuit c (44100, 1, 1);
        // Each level comes from a fresh, neutral circuit; Key::inputHighPassOnly is tried at both
        // values.
        makeNeutral (c, 48000.0, 480, 1);
        c.setParameter (Key::inputHighPassOnly, reverse);
        c.setParameter (Key::inputHighPassCutoff, 2000.0f);
        c.setParameter (Key::inputHighPassOn, highPassOn);
        const auto input = makeSine (1, 9600, 40.0, 48000.0, 0.5);
        const auto output = render (c, input, { 480 });
        return rms (output, 0, 4800, 4800) / rms (input, 0, 4800, 4800);
    };

    // With the high-pass on, the 40 Hz tone must drop below 1% (-40 dB), whichever value
    // Key::inputHighPassOnly has.
    EXPECT_LT (levelWith (1.0f, 1.0f), 0.01);
    EXPECT_GT (levelWith (0.0f, 1.0f), 0.9);
    EXPECT_LT (levelWith (1.0f, 0.0f), 0.01);
    EXPECT_GT (levelWith (0.0f, 0.0f), 0.9);
}

struct RateCase
{
    double sampleRate;
};

// Parameterised on the sample rate alone.
class SaturationCircuitRates : public ::testing::TestWithParam<double>
{
};

TEST_P (SaturationCircuitRates, EveryProcessorCircuitGivesAFiniteBoundedSine)
{
    const auto sampleRate = GetParam();

    // Each of the four processor setups runs with oversampling off and on, with oversampling type
    // 2.
    for (int index = 1; index <= 4; ++index)
    {
        for (float oversample : { 0.0f, 1.0f })
        {
            SaturationCircuit circuit (44100, 2, 2);
            configureSaturationLikeProcessor (circuit, index, sampleRate, 512, 2);
            circuit.setParameter (Key::oversamplingOn, oversample);
            circuit.setParameter (Key::oversamplingType, 2.0f);
            // Half a second at amplitude 0.9, channels apart by the 0.4 argument; the rms of the
            // second half must exceed 0.01, so the signal gets through.
            const auto input = makeSine (2, (int) sampleRate / 2, 200.0, sampleRate, 0.9, 0.4);
            const auto output = render (circuit, input, { 512 });
            EXPECT_TRUE (allFinite (output)) << index;
            EXPECT_LT (peak (output), 2.0f) << index;
            EXPECT_GT (rms (output, 0, output.getNumSamples() / 2, output.getNumSamples() / 2), 0.01) << index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, SaturationCircuitRates, ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0));

TEST_F (SaturationCircuitTest, SoftClipAddsOddHarmonics)
{
    constexpr double rate = 48000.0, f0 = 500.0;

    auto harmonics = [] (float classAB)
    {
        SaturationCircuit c (44100, 1, 1);
        makeNeutral (c, rate, 480, 1);
        c.storeParameter (Key::saturateFirst, 1.0f);
        // A trim of 4 on the 0.25 tone gives 1, the full scale of the reference sine below;
        // prepare applies the stored keys.
        c.storeParameter (Key::trimGain, 4.0f);
        c.storeParameter (Key::classDrive, classAB);
        c.prepare (rate, 480, 1, 1);
        const auto output = render (c, makeSine (1, 9600, f0, rate, 0.25), { 480 });
        std::array<double, 6> h {};

        for (int k = 1; k <= 5; ++k)
            h[(size_t) k] = amplitudeAt (output, 0, 4800, 4800, k * f0, rate);

        return h;
    };

    // The clipper alone on a full-scale sine: its third and fifth harmonics relative to the fundamental.
    juce::AudioBuffer<float> clipped (1, 4800);

    for (int i = 0; i < 4800; ++i)
        clipped.setSample (0, i, (float) softClip (std::sin (2.0 * pi * f0 * i / rate)));

    const auto expected3 = amplitudeAt (clipped, 0, 0, 4800, 3 * f0, rate) / amplitudeAt (clipped, 0, 0, 4800, f0, rate);
    const auto expected5 = amplitudeAt (clipped, 0, 0, 4800, 5 * f0, rate) / amplitudeAt (clipped, 0, 0, 4800, f0, rate);
    // Guards that the reference has a measurable third harmonic, so the relative tolerances below
    // mean something.
    ASSERT_GT (expected3, 0.05);

    const auto driven = harmonics (1.0f);
    EXPECT_NEAR (driven[3] / driven[1], expected3, 0.15 * expected3);
    EXPECT_NEAR (driven[5] / driven[1], expected5, 0.25 * expected5 + 0.002);
    // softClip is odd-symmetric, so even harmonics must stay under 10% of the expected third.
    EXPECT_LT (driven[2] / driven[1], 0.1 * expected3);
    EXPECT_LT (driven[4] / driven[1], 0.1 * expected3);

    // With the drive modules off only the faint colour module shapes the signal.
    const auto clean = harmonics (0.0f);
    EXPECT_LT (clean[3] / clean[1], 0.05 * expected3);
}

TEST_F (SaturationCircuitTest, OutputGainKeyScalesTheOutput)
{
    configureSaturationLikeProcessor (circuit, 2, 48000.0, 480, 2);
    circuit.setParameter (Key::outputGain, 0.2f);
    // Output gain 0.2 and then 0.05 must give a level ratio of 0.25, measured over the last 480
    // samples of each render.
    const auto first = render (circuit, makeSine (2, 4800, 1000.0, 48000.0, 0.5), { 480 });
    circuit.setParameter (Key::outputGain, 0.05f);
    const auto second = render (circuit, makeSine (2, 4800, 1000.0, 48000.0, 0.5, 0.0, 4800), { 480 });

    EXPECT_NEAR (rms (second, 0, 4320, 480) / rms (first, 0, 4320, 480), 0.25, 0.002);
}

TEST_F (SaturationCircuitTest, SilenceGivesSilenceInMonoAndStereo)
{
    for (int channels : { 1, 2 })
    {
        for (int index = 1; index <= 4; ++index)
        {
            SaturationCircuit fresh (44100, channels, channels);
            // A fresh circuit for each of the four setups in mono and stereo.
            configureSaturationLikeProcessor (fresh, index, 48000.0, 512, channels);
            juce::AudioBuffer<float> silence (channels, 4096);
            silence.clear();
            EXPECT_LT (peak (render (fresh, silence, { 512 })), 1.0e-7f) << channels << " " << index;
        }
    }
}

TEST_F (SaturationCircuitTest, SilenceAfterASineSettlesToSilence)
{
    configureSaturationLikeProcessor (circuit, 1, 48000.0, 512, 2);
    render (circuit, makeSine (2, 24000, 300.0, 48000.0, 0.8), { 512 });

    // Four seconds of silence; the last second is compared with the first.
    juce::AudioBuffer<float> silence (2, 48000 * 4);
    silence.clear();
    const auto output = render (circuit, silence, { 512 });

    // The colour module's DC filter (0.5 Hz) lets the tail fade over a few seconds.
    EXPECT_LT (peak (copyRange (output, 48000 * 3, 48000)), 1.0e-3f);
    EXPECT_LT (peak (copyRange (output, 48000 * 3, 48000)), 0.1f * peak (copyRange (output, 0, 48000)));
}

TEST_F (SaturationCircuitTest, PhaseKeyInvertsWetAndDryAlike)
{
    for (float phase : { 0.0f, 1.0f })
    {
        SaturationCircuit c (44100, 2, 2);
        c.storeParameter (Key::polarityInverted, phase);
        c.storeParameter (Key::dryMix, 1.0f);
        c.prepare (48000.0, 256, 2, 2);
        const auto input = makeSine (2, 1024, 440.0, 48000.0, 0.7, 0.3);
        const auto output = render (c, input, { 256 });
        // With full dry mix the output must equal exactly ±input, so the polarity key negates
        // exactly and the dry path adds no gain.
        const auto sign = phase != 0.0f ? -1.0f : 1.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (output.getSample (ch, i), sign * input.getSample (ch, i)) << ch << " " << i;
    }
}

TEST_F (SaturationCircuitTest, IsolatedMidOrSideFillsBothChannels)
{
    for (float midSide : { 1.0f, 2.0f })
    {
        SaturationCircuit c (44100, 2, 2);
        c.storeParameter (Key::midSideMode, midSide);
        c.storeParameter (Key::midSideIsolated, 1.0f);
        makeNeutral (c, 48000.0, 256, 2);
        const auto output = render (c, makeSine (2, 2048, 440.0, 48000.0, 0.7, 1.2), { 256 });
        // Mode 1 copies one signal to both channels and mode 2 puts it there with opposite signs;
        // right must equal ±left within 1e-6.
        const auto sign = midSide == 1.0f ? 1.0f : -1.0f;

        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR (output.getSample (1, i), sign * output.getSample (0, i), 1.0e-6) << midSide << " " << i;

        // The isolated signal must not be near silent: rms above 0.05 over the second half.
        EXPECT_GT (rms (output, 0, 1024, 1024), 0.05);
    }
}

TEST_F (SaturationCircuitTest, MonoCircuitIgnoresMidSide)
{
    auto renderWith = [] (float midSide)
    {
        SaturationCircuit c (44100, 1, 1);
        configureSaturationLikeProcessor (c, 1, 48000.0, 256, 1);
        c.setParameter (Key::midSideMode, midSide);
        c.setRandomSeed (5);
        return render (c, makeSine (1, 2048, 440.0, 48000.0, 0.7), { 256 });
    };

    // Mono outputs with modes 1 and 2 must match mode 0 bit for bit.
    const auto reference = renderWith (0.0f);

    for (float midSide : { 1.0f, 2.0f })
    {
        const auto output = renderWith (midSide);

        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (output.getSample (0, i), reference.getSample (0, i)) << midSide << " " << i;
    }
}

TEST_F (SaturationCircuitTest, DriftMovesColourAndFiltersWithinItsBounds)
{
    configureSaturationLikeProcessor (circuit, 2, 48000.0, 256, 2);
    circuit.setParameter (Key::inputLowPassCutoff, 10000.0f);
    // A 64-sample block applies the first drift draw.
    runOneBlock (64);

    // One draw r, a multiple of 0.0001 in [-0.01, 0.0099], moves every drifting setting.
    const auto r = circuit.getDriftValue();
    EXPECT_GE (r, -0.01f);
    EXPECT_LE (r, 0.0099f + 1.0e-7f);
    EXPECT_NEAR (r * 10000.0f, std::round (r * 10000.0f), 1.0e-3f);

    const auto colour = circuit.getColourModule().getDrive();
    // Colour drive is 0.04 × (1 + 20r): r = -0.01 gives 0.8 of it, r = 0.0099 gives 1.198.
    EXPECT_GE (colour, 0.04f * 0.8f - 1.0e-6f);
    EXPECT_LE (colour, 0.04f * 1.198f + 1.0e-6f);
    EXPECT_NEAR (colour, 0.04f * (1.0f + 20.0f * r), 1.0e-6f);

    const auto highPass = circuit.getInputHighPass().getCutoffFrequency();
    // The input high-pass is 71 × (1 + 5r), 0.95 to 1.0495 of 71 Hz; the low-pass and high-shelf
    // move only by 0.1r.
    EXPECT_GE (highPass, 71.0f * 0.95f - 1.0e-3f);
    EXPECT_LE (highPass, 71.0f * 1.0495f + 1.0e-3f);
    EXPECT_NEAR (highPass, 71.0f * (1.0f + 5.0f * r), 1.0e-3f);
    EXPECT_NEAR (circuit.getInputFilters().getLowPassCutoff(), 10000.0f * (1.0f + 0.1f * r), 1.0e-2f);
    EXPECT_NEAR (circuit.getHighShelfFilter().getCutoffFrequency(), 150.0f * (1.0f + 0.1f * r), 1.0e-3f);
}

TEST_F (SaturationCircuitTest, BlockSizesZeroOneAndOddGiveTheSameResult)
{
    const auto input = makeSine (2, 3000, 700.0, 48000.0, 0.6, 0.2);

    for (float oversample : { 0.0f, 1.0f })
    {
        // Two oversampling settings times three oversampling types, each compared across block
        // sizes.
        for (float type : { 0.0f, 1.0f, 2.0f })
        {
            // Only the first drift may move anything: the drift is held again before every later block,
            // however long a busy machine takes over the render.
            auto renderWith = [&] (std::initializer_list<int> sizes)
            {
                SaturationCircuit c (44100, 2, 2);
                configureSaturationLikeProcessor (c, 1, 48000.0, 512, 2);
                c.storeParameter (Key::oversamplingOn, oversample);
                c.storeParameter (Key::oversamplingType, type);
                c.setRandomSeed (3);

                // Preparing again puts the gains at their keys at once, so no first-block ramp depends on the block size.
                c.prepare (48000.0, 512, 2, 2);
                // The callback gets the start sample of each block; holding drift from the second
                // block on stops any later draw from depending on timing.
                return render (c, input, sizes, [&c] (int start)
                               {
                    if (start > 0)
                        c.holdDrift(); });
            };

            const auto reference = renderWith ({ 512 });

            for (auto sizes : { std::initializer_list<int> { 1 }, { 0, 7, 0, 333 }, { 1300 } })
            {
                const auto output = renderWith (sizes);

                // The first drift ramps the high-shelf gain over the first block, whatever its length.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 3000; ++i)
                        ASSERT_NEAR (output.getSample (ch, i), reference.getSample (ch, i), i < 1024 ? 1.0e-3 : 1.0e-5) << oversample << " " << type << " " << ch << " " << i;
            }
        }
    }
}

// A writer thread cycles oversampling, its type 0 to 3, mid/side mode, cutoffs, drive, dry mix and
// the high-pass switch while this thread processes 400 blocks of 256 samples.
TEST_F (SaturationCircuitTest, KeyWritesWhileProcessingKeepTheOutputFinite)
{
    configureSaturationLikeProcessor (circuit, 1, 48000.0, 256, 2);
    std::atomic<bool> done { false };

    std::thread writer ([this, &done]
                        {
                            for (int n = 0; ! done.load(); ++n)
                            {
                                circuit.setParameter (Key::oversamplingOn, (float) (n % 2));
                                circuit.setParameter (Key::oversamplingType, (float) (n % 4));
                                circuit.setParameter (Key::midSideMode, (float) (n % 3));
                                circuit.setParameter (Key::inputLowPassCutoff, 5000.0f + (float) (n % 7) * 1000.0f);
                                circuit.setParameter (Key::inputHighPassCutoff, 50.0f + (float) (n % 5) * 20.0f);
                                circuit.setParameter (Key::highShelfCutoff, 200.0f + (float) (n % 5) * 50.0f);
                                circuit.setParameter (Key::secondHighPassCutoff, 4000.0f + (float) (n % 3) * 500.0f);
                                circuit.setParameter (Key::classDrive, 0.5f + (float) (n % 4) * 0.4f);
                                circuit.setParameter (Key::dryMix, (float) (n % 5) * 0.25f);
                                circuit.setParameter (Key::inputHighPassOn, (float) (n % 2));
                            } });

    auto input = makeSine (2, 256, 440.0, 48000.0, 0.5);

    for (int block = 0; block < 400; ++block)
    {
        // Each block processes a copy, so every block sees the same input.
        auto buffer = input;
        circuit.process (buffer);
        ASSERT_TRUE (allFinite (buffer)) << block;
    }

    // The writer captures this, so it must be stopped and joined before the fixture's circuit goes
    // away.
    done.store (true);
    writer.join();
}
