// The signal chain through the built plug-in: latency, dry path, filter responses, bypass and sidechain.
#include "HostedCorvane.h"
#include "common/MessagePump.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>

namespace
{
/** Lets the plug-in's latency (it comes through the message loop) reach the host; false when it does not. */
bool waitForLatency (const HostedCorvane& plugin, int latency)
{
    return pumpUntil ([&]
                      { return plugin->getLatencySamples() == latency; });
}

void processSilence (const HostedCorvane& plugin, int samples)
{
    juce::AudioBuffer<float> silence (2, samples);
    silence.clear();
    plugin.process (silence);
}

// Whole-sample latencies of the shaper stages' oversampling paths: two stages, each delayed by
// JUCE's maximum-quality half-band oversampler (49, 59, 64 samples at 2x, 4x, 8x) or by the own
// 2x oversampler (20 samples).
struct LatencyCase
{
    double rate;
    float x2, type;
    int latency;
};

const LatencyCase latencyCases[] {
    { 44100.0, 0, 0, 0 },
    { 44100.0, 0, 2, 0 },
    { 44100.0, 1, 0, 40 },
    { 44100.0, 1, 1, 98 },
    { 44100.0, 1, 2, 128 },
    { 48000.0, 1, 0, 40 },
    { 48000.0, 1, 1, 98 },
    { 48000.0, 1, 2, 128 },
    { 96000.0, 0, 1, 0 },
    { 96000.0, 1, 0, 40 },
    { 96000.0, 1, 1, 98 },
    { 96000.0, 1, 2, 118 },
};
} // namespace

TEST (HostedSignalChain, ReportsTheLatencyOfTheOversamplingPath)
{
    for (const auto& c : latencyCases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, x2 " + juce::String (c.x2) + ", type " + juce::String (c.type));
        HostedCorvane plugin (c.rate, 512);
        plugin.setPlainValue ("x2", c.x2);
        plugin.setPlainValue ("oversampletype", c.type);
        processSilence (plugin, 512);

        EXPECT_TRUE (waitForLatency (plugin, c.latency));
        EXPECT_EQ (plugin->getLatencySamples(), c.latency);
    }
}

TEST (HostedSignalChain, AllDryOutputIsTheInputDelayedByTheReportedLatency)
{
    for (const auto& c : latencyCases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, x2 " + juce::String (c.x2) + ", type " + juce::String (c.type));
        HostedCorvane plugin (c.rate, 512);
        plugin.setPlainValue ("mix", 1.0f);
        plugin.setPlainValue ("x2", c.x2);
        plugin.setPlainValue ("oversampletype", c.type);
        plugin.setPlainValue ("drive", 0.5f); // a wet path that differs clearly from the dry one
        processSilence (plugin, 512);
        ASSERT_TRUE (waitForLatency (plugin, c.latency));

        // The mix glides to all dry over 50 ms.
        const auto glide = (int) (0.06 * c.rate);
        const auto length = glide + 8192;
        const auto input = makeNoise (2, length, 0.3f);
        auto output = input;
        plugin.process (output);

        const auto latency = plugin->getLatencySamples();
        ASSERT_EQ (latency, c.latency);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = glide; i < length; ++i)
                ASSERT_FLOAT_EQ (output.getSample (channel, i), input.getSample (channel, i - latency)) << channel << ":" << i;
    }
}

//==============================================================================
// Filter responses measured with noise: the transfer function at a frequency is the cross spectrum
// of input and output over the input's power spectrum, averaged over many FFT frames.
namespace
{
constexpr int fftOrder = 13;
constexpr int fftSize = 1 << fftOrder;

using Transfer = std::vector<std::complex<double>>;

/** Complex transfer function at each FFT bin, from the first channel. */
Transfer measureTransfer (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int skip)
{
    juce::dsp::FFT fft (fftOrder);
    Transfer cross (fftSize / 2, 0.0);
    std::vector<double> power (fftSize / 2, 0.0);
    std::vector<std::complex<float>> in (fftSize), out (fftSize), inSpectrum (fftSize), outSpectrum (fftSize);

    for (int start = skip; start + fftSize <= input.getNumSamples(); start += fftSize / 2)
    {
        for (int i = 0; i < fftSize; ++i)
        {
            const auto window = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / fftSize);
            in[(size_t) i] = input.getSample (0, start + i) * window;
            out[(size_t) i] = output.getSample (0, start + i) * window;
        }

        fft.perform (in.data(), inSpectrum.data(), false);
        fft.perform (out.data(), outSpectrum.data(), false);

        for (size_t k = 0; k < fftSize / 2; ++k)
        {
            const std::complex<double> x (inSpectrum[k]), y (outSpectrum[k]);
            cross[k] += y * std::conj (x);
            power[k] += std::norm (x);
        }
    }

    for (size_t k = 0; k < fftSize / 2; ++k)
        cross[k] /= juce::jmax (power[k], 1e-30);

    return cross;
}

/** Average magnitude in dB over the bins within +-5 % of a frequency. */
double decibelsAt (const Transfer& transfer, double frequency, double rate)
{
    const auto centre = frequency * fftSize / rate;
    const auto low = (size_t) std::floor (centre * 0.95), high = (size_t) std::ceil (centre * 1.05);
    double sum = 0.0;

    for (auto k = low; k <= high; ++k)
        sum += 20.0 * std::log10 (std::abs (transfer[k]) + 1e-12);

    return sum / (double) (high - low + 1);
}

Transfer chainTransfer (const std::vector<std::pair<const char*, float>>& settings, double rate)
{
    HostedCorvane plugin (rate, 512);

    for (const auto& [id, value] : settings)
        plugin.setPlainValue (id, value);

    // Low level keeps the shapers, the drive stage and the limiter in their linear range.
    const auto input = makeNoise (2, fftSize * 40, 0.01f, 9);
    auto output = input;
    plugin.process (output);
    return measureTransfer (input, output, fftSize);
}

/** The filter's own response: the chain adds the unfiltered input at -55 dB after the filters
        (the dry bleed), which would hide everything below that. Measured once with the filter set to
        block the band completely, it is taken off as a complex value. */
Transfer filterTransfer (std::vector<std::pair<const char*, float>> settings,
                         std::vector<std::pair<const char*, float>> blockingSettings,
                         double rate)
{
    auto transfer = chainTransfer (settings, rate);
    const auto bleed = chainTransfer (blockingSettings, rate);

    for (size_t k = 0; k < transfer.size(); ++k)
        transfer[k] -= bleed[k];

    return transfer;
}
} // namespace

// Tolerances: the state-variable filters are bilinear designs, whose magnitude is the analogue
// prototype's at the pre-warped frequency. Well below the high-pass cutoff (1/4 and 1/8 of 1 kHz at
// 48 kHz) warping is negligible and the 12 dB filter's octave slope is 12.04 dB; well above the
// low-pass cutoff (4x and 8x of 500 Hz) warping stretches the octave to 1.02 octaves: 12.33 dB per
// filter. The estimate from 79 windowed frames of noise adds far less than 0.2 dB; 1 dB is allowed.
TEST (HostedSignalChain, HighPassCutoffAndSlopes)
{
    constexpr double rate = 48000.0, cutoff = 1000.0;

    for (const auto [slope, perOctave] : { std::pair (0.0f, 12.0), std::pair (1.0f, 24.0) })
    {
        SCOPED_TRACE (slope);
        const auto response = filterTransfer ({ { "lcut", (float) cutoff }, { "lcslope", slope }, { "lcutres", 0.707f } },
                                              { { "lcut", 7500.0f }, { "lcslope", 1.0f }, { "lcutres", 0.707f } },
                                              rate);
        const auto passBand = decibelsAt (response, 4 * cutoff, rate);

        // At the cutoff one filter with resonance 0.707 is 3 dB down, two in series 6 dB.
        EXPECT_NEAR (decibelsAt (response, cutoff, rate) - passBand, -3.0 * (slope + 1), 1.0);

        const auto octaveSlope = decibelsAt (response, cutoff / 4, rate) - decibelsAt (response, cutoff / 8, rate);
        EXPECT_NEAR (octaveSlope, perOctave, 1.0);
    }
}

TEST (HostedSignalChain, LowPassCutoffAndSlopes)
{
    constexpr double rate = 48000.0, cutoff = 500.0;

    for (const auto [slope, perOctave] : { std::pair (0.0f, 12.33), std::pair (1.0f, 24.66) })
    {
        SCOPED_TRACE (slope);
        const auto response = filterTransfer ({ { "hcut", (float) cutoff }, { "hcslope", slope }, { "hcutres", 0.707f } },
                                              { { "hcut", 40.0f }, { "hcslope", 1.0f }, { "hcutres", 0.707f } },
                                              rate);
        const auto passBand = decibelsAt (response, cutoff / 4, rate);

        EXPECT_NEAR (decibelsAt (response, cutoff, rate) - passBand, -3.0 * (slope + 1), 1.0);

        const auto octaveSlope = decibelsAt (response, cutoff * 4, rate) - decibelsAt (response, cutoff * 8, rate);
        EXPECT_NEAR (octaveSlope, perOctave, 1.0);
    }
}

//==============================================================================
TEST (HostedSignalChain, SwitchingOffCrossfadesOneBlockThenPassesTheInput)
{
    constexpr int block = 512;
    HostedCorvane plugin (48000.0, block);
    plugin.setPlainValue ("hcut", 2000.0f); // a wet path that differs clearly from the input

    const auto input = makeNoise (2, block * 8, 0.2f);
    auto warmUp = makeNoise (2, block * 4, 0.2f, 2);
    plugin.process (warmUp);

    plugin.setPlainValue ("onoff", 0.0f);
    auto output = input;
    plugin.process (output);

    // The switching block: fully wet at its first sample, nearly all dry at its last.
    EXPECT_GT (std::abs (output.getSample (0, 0) - input.getSample (0, 0)), 1e-4f);

    const auto lastWet = (output.getSample (0, block - 1) - input.getSample (0, block - 1) * (block - 1) / (float) block) * block;
    EXPECT_LT (std::abs (lastWet), 1.0f); // a plausible wet sample, at gain 1/n

    for (int channel = 0; channel < 2; ++channel)
        for (int i = block; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << channel << ":" << i;

    // Switching on again fades the wet path in over one block.
    plugin.setPlainValue ("onoff", 1.0f);
    auto again = input;
    plugin.process (again);
    EXPECT_EQ (again.getSample (0, 0), input.getSample (0, 0));
    EXPECT_NE (again.getSample (0, block - 1), input.getSample (0, block - 1));
}

//==============================================================================
// The sidechain key: EF1 on and routed to the high-pass ("envsw" 0), a positive amount raises the
// cutoff by up to 5 kHz as the key rises above -50 dBFS. The main input stays below that threshold,
// so only the key can move it. The key rises steadily, so the follower never releases.
TEST (HostedSignalChain, SidechainKeyMovesTheCutoffOnlyWhenSelected)
{
    constexpr double rate = 48000.0;
    constexpr int length = 48000;

    const auto lowBandLevel = [] (bool sidechainOn, bool keyOn)
    {
        HostedCorvane plugin (rate, 512);
        plugin.setPlainValue ("lcut", 20.0f);
        plugin.setPlainValue ("env1onoff", 1.0f);
        plugin.setPlainValue ("envsw", 0.0f);
        plugin.setPlainValue ("amount", 1.0f);
        plugin.setPlainValue ("attack", 1900.0f); // the follower's fastest attack
        plugin.setPlainValue ("sidechain", sidechainOn ? 1.0f : 0.0f);

        const auto input = makeNoise (2, length, 0.002f, 3); // -54 dBFS peak
        juce::AudioBuffer<float> key (2, length);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                key.setSample (channel, i, keyOn ? 0.3f + 0.6f * (float) i / length : 0.0f);

        auto output = input;
        plugin.process (output, &key);

        // The response at 150 Hz over the second half second.
        return decibelsAt (measureTransfer (input, output, length / 2 - fftSize / 2), 150.0, rate);
    };

    const auto reference = lowBandLevel (false, false);
    EXPECT_NEAR (lowBandLevel (false, true), reference, 0.5); // the key is ignored without "sidechain"
    EXPECT_NEAR (lowBandLevel (true, false), reference, 0.5); // a silent key moves nothing
    EXPECT_LT (lowBandLevel (true, true), reference - 20.0); // a loud key lifts the cutoff far above 150 Hz
}
