// The own half-band oversampler against the framework's equiripple oversampling it replaces.
#include "dsp/blocks/resampling/HalfBandOversampler.h"

#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr size_t numChannels = 2;
constexpr size_t maxBlock = 512;

using FrameworkOversampling = juce::dsp::Oversampling<float>;

std::unique_ptr<FrameworkOversampling> makeFramework (size_t factorLog2)
{
    auto oversampling = std::make_unique<FrameworkOversampling> (numChannels, factorLog2, FrameworkOversampling::filterHalfBandFIREquiripple, true, false);
    oversampling->initProcessing (maxBlock);
    return oversampling;
}

bool sameBits (const juce::dsp::AudioBlock<float>& a, const juce::dsp::AudioBlock<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (size_t channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getChannelPointer (channel), b.getChannelPointer (channel), sizeof (float) * a.getNumSamples()) != 0)
            return false;

    return true;
}
} // namespace

class HalfBandOversamplerTest : public ::testing::TestWithParam<size_t>
{
};

TEST_P (HalfBandOversamplerTest, SameLatencyAndFactorAsTheFramework)
{
    const auto framework = makeFramework (GetParam());
    HalfBandOversampler own (numChannels, GetParam());
    own.initProcessing (maxBlock);

    EXPECT_EQ (own.getLatencyInSamples(), framework->getLatencyInSamples());
    EXPECT_EQ (own.getOversamplingFactor(), framework->getOversamplingFactor());
}

TEST_P (HalfBandOversamplerTest, UpDownAndRoundTripGiveTheFrameworksBits)
{
    const auto framework = makeFramework (GetParam());
    HalfBandOversampler own (numChannels, GetParam());
    own.initProcessing (maxBlock);

    // Blocks of every kind of length, a shaper in between that keeps the round trip non-trivial.
    const auto input = makeNoise ((int) numChannels, 4096, 0.8f, 11);
    int start = 0;

    for (const auto length : { 512, 1, 37, 0, 300, 512, 64, 511, 2, 512 })
    {
        SCOPED_TRACE (length);
        juce::AudioBuffer<float> a (numChannels, length), b (numChannels, length);
        for (int channel = 0; channel < (int) numChannels; ++channel)
        {
            a.copyFrom (channel, 0, input, channel, start, length);
            b.copyFrom (channel, 0, input, channel, start, length);
        }
        start += length;

        juce::dsp::AudioBlock<float> blockA (a), blockB (b);
        auto upA = framework->processSamplesUp (blockA);
        auto upB = own.processSamplesUp (blockB);
        ASSERT_TRUE (sameBits (upA, upB));

        for (auto* up : { &upA, &upB })
            for (size_t channel = 0; channel < up->getNumChannels(); ++channel)
                for (size_t i = 0; i < up->getNumSamples(); ++i)
                    up->setSample ((int) channel, (int) i, std::tanh (3.0f * up->getSample ((int) channel, (int) i)));

        framework->processSamplesDown (blockA);
        own.processSamplesDown (blockB);
        ASSERT_TRUE (sameBits (blockA, blockB));
    }
}

TEST_P (HalfBandOversamplerTest, ResetClearsTheHistoryAsTheFrameworksDoes)
{
    const auto framework = makeFramework (GetParam());
    HalfBandOversampler own (numChannels, GetParam());
    own.initProcessing (maxBlock);

    for (int round = 0; round < 2; ++round)
    {
        auto a = makeNoise ((int) numChannels, 256, 0.5f, 3 + round), b = a;
        juce::dsp::AudioBlock<float> blockA (a), blockB (b);
        framework->processSamplesUp (blockA);
        own.processSamplesUp (blockB);
        framework->processSamplesDown (blockA);
        own.processSamplesDown (blockB);
        EXPECT_TRUE (sameBits (blockA, blockB));

        framework->reset();
        own.reset();
    }
}

INSTANTIATE_TEST_SUITE_P (Factors, HalfBandOversamplerTest, ::testing::Values (size_t { 1 }, size_t { 2 }, size_t { 3 }), [] (const auto& info)
                          { return std::to_string (1 << info.param) + "x"; });
