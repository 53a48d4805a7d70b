/*
 * Checks which saturation path SaturationCircuit takes for each mix of oversampling switch,
 * oversampling type and sample rate, and that its dry and wet signals are delayed by exactly the
 * latency it reports. A PathCase holds either a framework oversampler exponent or a fixed own
 * latency. For the exponent, the expected latency comes from building a matching juce oversampler,
 * so the test follows the library's filter design rather than a hard-coded number. Other tests
 * check that switching paths mid-stream keeps the dry signal gapless, that an unlisted type stays
 * clean, and that mid/side mode saturates only the chosen signal.
 */
#include "CircuitTestSignals.h"

#include <gtest/gtest.h>

using namespace circuit_test;
using Path = SaturationCircuit::SaturationPath;
using Key = SaturationCircuit::Key;

namespace
{
// The latency of a framework oversampler built as the circuit builds its own (equiripple half-band
// filters, maximum quality, integer latency).
int frameworkLatency (int factorExponent)
{
    // Two channels and a factor of 2^factorExponent; the two trailing flags ask for maximum
    // quality and integer latency. The latency is read only after initProcessing has built the
    // filters for 512-sample blocks.
    juce::dsp::Oversampling<float> oversampler (2, (size_t) factorExponent, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    oversampler.initProcessing (512);
    return (int) oversampler.getLatencyInSamples();
}

struct PathCase
{
    float oversample;
    float type;
    double sampleRate;
    Path path;
    // Exponents 1, 2 and 3 stand for 2x, 4x and 8x.
    int factorExponent; // 0: no framework oversampler
    // Used only when factorExponent is 0: 20 for the own2x rows and 0 for the host-rate and
    // unsaturated rows.
    int ownLatency;
};

// Lets gtest print a case as its three inputs when it reports a failure, leaving out the expected
// values.
void PrintTo (const PathCase& c, std::ostream* os)
{
    *os << "oversample " << c.oversample << " type " << c.type << " at " << c.sampleRate;
}

class SaturationStagePaths : public ::testing::TestWithParam<PathCase>
{
protected:
    int expectedLatency() const
    {
        const auto& c = GetParam();
        // For example, exponent 3 builds an 8x framework oversampler and returns its latency,
        // while exponent 0 returns ownLatency.
        return c.factorExponent > 0 ? frameworkLatency (c.factorExponent) : c.ownLatency;
    }

    // The oversampling parameters are stored before makeNeutral, which gets the case's sample
    // rate, 256-sample blocks and the channel count.
    void prepare (SaturationCircuit& circuit, int channels = 2) const
    {
        const auto& c = GetParam();
        circuit.storeParameter (Key::oversamplingOn, c.oversample);
        circuit.storeParameter (Key::oversamplingType, c.type);
        makeNeutral (circuit, c.sampleRate, 256, channels);
    }
};
} // namespace

TEST_P (SaturationStagePaths, PathAndLatencyFollowTypeAndRate)
{
    SaturationCircuit circuit (44100, 2, 2);
    prepare (circuit);
    EXPECT_EQ (circuit.getSaturationPath(), GetParam().path);
    EXPECT_EQ (circuit.getLatencySamples(), expectedLatency());
}

TEST_P (SaturationStagePaths, DryPathIsDelayedByTheLatency)
{
    SaturationCircuit circuit (44100, 2, 2);
    prepare (circuit);
    // The test then demands the exact delayed input, so dryMix 1 must leave nothing but the dry
    // signal. Preparing again at the case rate applies that setting.
    circuit.setParameter (Key::dryMix, 1.0f);
    circuit.prepare (GetParam().sampleRate, 256, 2, 2);

    const auto latency = expectedLatency();
    const auto input = makeSine (2, 2048, 300.0, GetParam().sampleRate, 0.5, 0.7);
    const auto output = render (circuit, input, { 256 });

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (output.getSample (ch, i), i < latency ? 0.0f : input.getSample (ch, i - latency)) << ch << " " << i;
}

TEST_P (SaturationStagePaths, WetPathIsDelayedByTheSameLatency)
{
    if (GetParam().path == Path::unsaturated)
        GTEST_SKIP() << "nothing runs on this path";

    SaturationCircuit circuit (44100, 1, 1);
    prepare (circuit, 1);

    const auto rate = GetParam().sampleRate;
    // A sweep, so that no other lag lines up as well as the true one.
    juce::AudioBuffer<float> input (1, 8192);

    // The phase is 2π(0.002 i + 0.02 i²/16384), so the frequency rises from 0.002 to 0.022 cycles
    // per sample. At 44100 Hz that is about 88 Hz up to 970 Hz.
    for (int i = 0; i < 8192; ++i)
        input.setSample (0, i, (float) (0.5 * std::sin (2.0 * pi * (0.002 * i + 0.02 * i * i / (2.0 * 8192.0)))));

    const auto output = render (circuit, input, { 256 });

    // The lag that best lines the output up with the input.
    int bestLag = -1;
    double bestError = 1.0e9;

    // Only the second half is compared, after start-up transients. The smallest index read, 4096 −
    // 399, is still inside the buffer.
    for (int lag = 0; lag < 400; ++lag)
    {
        double error = 0.0;

        for (int i = 4096; i < 8192; ++i)
            error += std::abs (output.getSample (0, i) - input.getSample (0, i - lag));

        // The strict comparison keeps the smallest lag when two lags tie.
        if (error < bestError)
        {
            bestError = error;
            bestLag = lag;
        }
    }

    // own2x may be off by one sample; every other path must match exactly.
    EXPECT_NEAR (bestLag, expectedLatency(), GetParam().path == Path::own2x ? 1 : 0);
}

// Oversampling off gives hostRate. Type 0 gives own2x with 20 samples at any rate, and type 1
// gives framework2x. Type 2 gives 8x at 44.1 and 48 kHz, 4x at 88.2 and 96 kHz, and hostRate at 92
// and 176.4 kHz. Type 3 gives unsaturated.
INSTANTIATE_TEST_SUITE_P (
    Paths,
    SaturationStagePaths,
    ::testing::Values (PathCase { 0.0f, 2.0f, 44100.0, Path::hostRate, 0, 0 },
                       PathCase { 0.0f, 0.0f, 96000.0, Path::hostRate, 0, 0 },
                       PathCase { 1.0f, 0.0f, 44100.0, Path::own2x, 0, 20 },
                       PathCase { 1.0f, 0.0f, 192000.0, Path::own2x, 0, 20 },
                       PathCase { 1.0f, 1.0f, 48000.0, Path::framework2x, 1, 0 },
                       PathCase { 1.0f, 2.0f, 44100.0, Path::framework8x, 3, 0 },
                       PathCase { 1.0f, 2.0f, 48000.0, Path::framework8x, 3, 0 },
                       PathCase { 1.0f, 2.0f, 88200.0, Path::framework4x, 2, 0 },
                       PathCase { 1.0f, 2.0f, 96000.0, Path::framework4x, 2, 0 },
                       PathCase { 1.0f, 2.0f, 92000.0, Path::hostRate, 0, 0 },
                       PathCase { 1.0f, 2.0f, 176400.0, Path::hostRate, 0, 0 },
                       PathCase { 1.0f, 3.0f, 44100.0, Path::unsaturated, 0, 0 }));

TEST (SaturationStage, SwitchingThePathKeepsTheDryPathContinuous)
{
    // Every path's delay runs all the time, so a switch plays the delayed input at once, without a gap.
    SaturationCircuit circuit (44100, 1, 1);
    // Polarity off and a full dry mix, so the output should be the input itself, delayed by
    // whatever the path needs.
    circuit.storeParameter (Key::polarityInverted, 0.0f);
    circuit.storeParameter (Key::dryMix, 1.0f);
    circuit.prepare (48000.0, 256, 1, 1);

    const auto input = makeSine (1, 2048, 300.0, 48000.0, 0.5);
    auto output = input;
    // The buffer refers to output's own channel data, so processing writes in place into samples 0
    // to 1023. The second buffer covers samples 1024 to 2047.
    juce::AudioBuffer<float> first (output.getArrayOfWritePointers(), 1, 0, 1024);
    circuit.process (first);
    // This switches from the host-rate path to own2x, whose latency is 20 samples.
    circuit.setParameter (Key::oversamplingOn, 1.0f);
    circuit.setParameter (Key::oversamplingType, 0.0f);
    juce::AudioBuffer<float> second (output.getArrayOfWritePointers(), 1, 1024, 1024);
    circuit.process (second);

    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i));

    // Samples 1024 to 1043 come from input taken during the first block, which shows the delay had
    // already been filled before the switch.
    for (int i = 1024; i < 2048; ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i - 20)) << i;
}

TEST (SaturationStage, UnlistedTypeLeavesTheBlockUnsaturated)
{
    // Returns the amplitude at 1500 Hz divided by the amplitude at 500 Hz over samples 4800 to
    // 9599: the third harmonic relative to the fundamental.
    auto thirdHarmonic = [] (float type)
    {
        SaturationCircuit circuit (44100, 1, 1);
        makeNeutral (circuit, 48000.0, 480, 1);
        circuit.storeParameter (Key::oversamplingOn, 1.0f);
        circuit.storeParameter (Key::oversamplingType, type);
        circuit.storeParameter (Key::classDrive, 2.0f);
        circuit.storeParameter (Key::trimGain, 4.0f);
        circuit.prepare (48000.0, 480, 1, 1);
        const auto output = render (circuit, makeSine (1, 9600, 500.0, 48000.0, 0.25), { 480 });
        return amplitudeAt (output, 0, 4800, 4800, 1500.0, 48000.0) / amplitudeAt (output, 0, 4800, 4800, 500.0, 48000.0);
    };

    // With type 1 the drive and trim produce more than 5 % third harmonic, while type 3 stays
    // under 0.5 %.
    EXPECT_GT (thirdHarmonic (1.0f), 0.05);
    EXPECT_LT (thirdHarmonic (3.0f), 0.005);
}

TEST (SaturationStage, MidSideOnlySaturatesTheChosenSignal)
{
    // A signal with mid only (equal channels): saturating the side leaves it clean, saturating the mid does not.
    auto thirdHarmonic = [] (float midSide, float oversample)
    {
        SaturationCircuit circuit (44100, 2, 2);
        makeNeutral (circuit, 48000.0, 480, 2);
        circuit.storeParameter (Key::midSideMode, midSide);
        circuit.storeParameter (Key::oversamplingOn, oversample);
        circuit.storeParameter (Key::oversamplingType, 0.0f);
        circuit.storeParameter (Key::classDrive, 2.0f);
        circuit.storeParameter (Key::saturateFirst, 1.0f);
        circuit.prepare (48000.0, 480, 2, 2);
        const auto output = render (circuit, makeSine (2, 9600, 500.0, 48000.0, 0.9), { 480 });
        return amplitudeAt (output, 0, 4800, 4800, 1500.0, 48000.0) / amplitudeAt (output, 0, 4800, 4800, 500.0, 48000.0);
    };

    // Runs at host rate (oversampling off) and on own2x (type 0).
    for (float oversample : { 0.0f, 1.0f })
    {
        // Mode 1 shows harmonics, and modes 2 and 1.5 stay clean, so with identical channels those
        // two work only on the empty side.
        EXPECT_GT (thirdHarmonic (1.0f, oversample), 0.05) << oversample;
        EXPECT_LT (thirdHarmonic (2.0f, oversample), 0.005) << oversample;
        EXPECT_LT (thirdHarmonic (1.5f, oversample), 0.005) << oversample;
    }
}
